// The thread's last error, as GetLastError reports it, set from errno.
#pragma once

#include "win32_api.h"

DWORD Win32ErrorFromErrno(int error);
// The errno a Win32 code stands for; 0 for ERROR_SUCCESS and codes of no
// errno.
int ErrnoFromWin32(DWORD error);
// Sets the last error from errno and answers the given failure value.
template <typename T>
T FailWithErrno(int error, T result)
{
    SetLastError(Win32ErrorFromErrno(error));
    return result;
}
