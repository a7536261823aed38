// Names a movie's scripts and tags compare without case (frame labels, the
// keywords of target paths, every name in SWF 6 and earlier) fold only
// ASCII letters, as a player folds them: the rest of UTF-8 stays as it is.
#pragma once

#include <string>

inline std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}
