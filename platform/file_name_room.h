// How long a file name a folder takes, for names made from a movie's own
// texts, which may be of any length.
#pragma once

#include <string>

// The longest file name (in UTF-8 bytes) that the folder takes: 255, and on
// Windows less when the folder's full path leaves less room in a path of 259
// characters; never less than 16. folderText is empty for the current folder,
// else the folder with a separator at its end.
size_t MaxFileNameBytes(const std::string& folderText);
