// IsSameFile on Windows: the volume serial number and file index of each
// file, read through a handle that asks for no access, so that a file open
// elsewhere (the movie being read) can still be identified.
#include "same_file.h"

namespace {

bool Identify(const char* path, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const BOOL ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return ok != FALSE;
}

}  // namespace

BOOL IsSameFile(const char* path, const char* otherPath)
{
    if (path == nullptr || otherPath == nullptr)
        return FALSE;
    // The caller's last error stays what it was: a missing file is no fault.
    const DWORD error = GetLastError();
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    const bool same = Identify(path, a) && Identify(otherPath, b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    SetLastError(error);
    return same ? TRUE : FALSE;
}
