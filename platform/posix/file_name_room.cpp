// Linux limits each name, not the path.
#include "file_name_room.h"

size_t MaxFileNameBytes(const std::string& /*folderText*/)
{
    return 255;
}
