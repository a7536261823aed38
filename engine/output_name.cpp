/*
 * Puts .mp3 in place of a name's last four characters, behind the folder.
 */
#include "output_name.h"

std::string OutputFileName(const std::string& folderText, const std::string& fileName)
{
    const std::string stem = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    return folderText + stem + ".mp3";
}
