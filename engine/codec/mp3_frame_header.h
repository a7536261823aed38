// Reads the 4-byte header of an MPEG audio Layer III frame: enough to know
// the sample rate and channel count of MP3 sound passed through unchanged.
#pragma once

#include "win32_api.h"

struct SMp3FrameHeader {
    DWORD nRate;
    int nChannels;
    DWORD nLength;  // the whole frame in bytes, header included
};

// TRUE when the 4 bytes at data are a valid Layer III frame header.
BOOL ReadMp3FrameHeader(const BYTE* data, SMp3FrameHeader* header);
