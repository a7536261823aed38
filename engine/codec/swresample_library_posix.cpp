// Loads Debian's libswresample of the major version we were built against,
// on first use.
#include "swresample_library.h"

#include <dlfcn.h>

namespace {

#define BRINDLEPOT_STRING(x) #x
#define BRINDLEPOT_SONAME(name, major) "lib" name ".so." BRINDLEPOT_STRING(major)

template <typename Function>
bool Find(void* library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

bool Load(SSwResampleLibrary* swr)
{
    // It stays loaded for the life of the process.
    void* library = dlopen(BRINDLEPOT_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr && Find(library, "swr_alloc_set_opts2", &swr->AllocSetOpts) &&
           Find(library, "swr_init", &swr->Init) && Find(library, "swr_free", &swr->Free) &&
           Find(library, "swr_convert", &swr->Convert) && Find(library, "swr_get_out_samples", &swr->OutSamples);
}

}  // namespace

const SSwResampleLibrary* SwResampleLibrary()
{
    static SSwResampleLibrary library;
    static const bool loaded = Load(&library);
    return loaded ? &library : nullptr;
}
