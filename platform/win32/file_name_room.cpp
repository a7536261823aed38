// The "A" calls take paths of at most MAX_PATH - 1 characters; UTF-8 bytes
// are never fewer than the characters they make.
#include "file_name_room.h"

#include <windows.h>

#include <algorithm>

size_t MaxFileNameBytes(const std::string& folderText)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(folderText.empty() ? "." : folderText.c_str(), MAX_PATH, full, nullptr);
    const size_t used = length > 0 && length < MAX_PATH ? length + 1 : MAX_PATH;
    const size_t room = used < MAX_PATH - 1 ? MAX_PATH - 1 - used : 0;
    return std::max<size_t>(16, std::min<size_t>(255, room));
}
