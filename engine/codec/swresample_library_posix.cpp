// Loads Debian's libswresample of the major version we were built against,
// on first use.
#include "swresample_library.h"

#include "avcodec_library.h"
#include "shared_library_posix.h"

namespace {

bool Load(SSwResampleLibrary* swr)
{
    // It stays loaded for the life of the process.
    void* library = dlopen(BRINDLEPOT_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr && Find(library, "swr_alloc_set_opts2", &swr->AllocSetOpts) &&
           Find(library, "swr_init", &swr->Init) && Find(library, "swr_free", &swr->Free) &&
           Find(library, "swr_convert", &swr->Convert) &&
           Find(library, "swr_get_out_samples", &swr->OutSamples);
}

}  // namespace

const SSwResampleLibrary* SwResampleLibrary()
{
    static SSwResampleLibrary library;
    static const bool loaded = UsePortableCpuFlags() && Load(&library);
    return loaded ? &library : nullptr;
}
