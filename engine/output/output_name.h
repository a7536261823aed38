// The name of a movie's MP3 file, as the window and the console converter
// both give it.
#pragma once

#include <string>

// The output folder text (which ends with its own separator), the movie's
// file name less its last four characters (whatever they are; a name of
// four or fewer gives nothing), then ".mp3". A UTF-8 name is never cut
// inside a character: the character that the cut would split goes whole.
std::string OutputFileName(const std::string& folderText, const std::string& fileName);
