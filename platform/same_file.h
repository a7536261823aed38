// Whether two paths name one file, told by the file system's identity of the
// files (volume and file index on Windows, device and inode on Linux), not
// by the spelling of the paths.
#pragma once

#include "win32_api.h"

// TRUE only when both paths name existing files and they are the same file.
BOOL IsSameFile(const char* path, const char* otherPath);
