// UTF-8 as names from movies and file systems bring it: told apart from stray
// bytes, and cut only between characters.
#pragma once

#include <string>

// The length of the valid UTF-8 character that starts at text[i]; 0 when
// the byte there starts none (a stray byte, an overlong form, a surrogate).
size_t Utf8CharLength(const std::string& text, size_t i);

// The text cut to at most bytes, at a character boundary.
std::string CutUtf8(const std::string& text, size_t bytes);
