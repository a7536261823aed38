// IsSameFile on Linux: device and inode numbers.
#include "same_file.h"

#include <sys/stat.h>

BOOL IsSameFile(const char* path, const char* otherPath)
{
    struct stat a;
    struct stat b;
    if (path == nullptr || otherPath == nullptr || stat(path, &a) != 0 || stat(otherPath, &b) != 0)
        return FALSE;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? TRUE : FALSE;
}
