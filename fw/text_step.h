// Stepping through narrow text by characters in the program's code page:
// UTF-8 when the active code page is UTF-8 (as the program's manifest asks),
// else the code page's own characters, a lead byte starting a two-byte one.
// Text is never cut inside a character.
#pragma once

#include <windows.h>

#include <stddef.h>

// The start of the next character; never past the terminator.
const char* AfxCharNext(const char* text);
// The largest character boundary at or before byte `length` of `text`,
// which holds at least `length` bytes.
size_t AfxCharFloor(const char* text, size_t length);
// Copies as much of `source` as fits in `size` bytes with the terminator,
// in whole characters. Answers the bytes copied.
size_t AfxCopyText(char* destination, const char* source, size_t size);
