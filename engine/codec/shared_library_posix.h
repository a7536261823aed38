// What the loaders of Debian's shared libraries share: the file name of a
// library's major version, and a function looked up in a loaded library.
#pragma once

#include <dlfcn.h>

#define BRINDLEPOT_STRING(x) #x
#define BRINDLEPOT_SONAME(name, major) "lib" name ".so." BRINDLEPOT_STRING(major)

// Sets *function to name's address in library; false when it has none.
template <typename Function>
bool Find(void* library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}
