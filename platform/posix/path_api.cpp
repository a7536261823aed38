// The shell's path helpers and the current and temporary folders (the
// existence test is with the file calls).
#include "last_error.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Copies text into a caller's buffer the Win32 way: the length without the
// terminator when it fits, else the size needed including the terminator.
DWORD CopyOut(const std::string& text, DWORD size, char* buffer)
{
    if (buffer == nullptr || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return FailWithErrno(errno, DWORD{0});
    return CopyOut(cwd, size, buffer);
}

DWORD GetTempPathA(DWORD size, char* buffer)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    if (path.back() != '/')
        path += '/';
    return CopyOut(path, size, buffer);
}

// The last "." of the final path component, or the terminating NUL when the
// component has none. As on Windows, a space also ends an extension.
char* PathFindExtensionA(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const char* dot = nullptr;
    for (; *path != '\0'; ++path) {
        if (*path == '/' || *path == ' ')
            dot = nullptr;
        else if (*path == '.')
            dot = path;
    }
    return const_cast<char*>(dot != nullptr ? dot : path);
}
