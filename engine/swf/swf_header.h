// Decoding of the fixed SWF header fields that follow the 8-byte file header:
// the FrameSize RECT and the 8.8 fixed-point FrameRate.
#pragma once

#include "win32_api.h"

// The longest RECT: 5 bits of Nbits and four fields of 31 bits.
constexpr DWORD kMaxSwfRectLength = 17;

// Length in bytes of the RECT whose first byte is given: 1 to 17.
DWORD SwfRectLength(BYTE first);
// Decodes a whole RECT (SwfRectLength(bytes[0]) bytes) into left = Xmin,
// top = Ymin, right = Xmax, bottom = Ymax, in twips.
void DecodeSwfRect(const BYTE* bytes, RECT* rect);
// FrameRate as stored: the fraction byte first, then the integer part.
float DecodeSwfFrameRate(BYTE fraction, BYTE integer);
