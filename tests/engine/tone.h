// Test sound: sine tones as 16-bit PCM, and the same encoded to MP3 by LAME.
#pragma once

#include "swf_writer.h"
#include "win32_api.h"

#include <vector>

// Interleaved 16-bit sine tones, one frequency a channel.
std::vector<short> Tone(DWORD rate, int channels, DWORD frames);
// The tone of inRate and inChannels, encoded at outRate and outChannels.
Bytes Encode(DWORD inRate, int inChannels, DWORD outRate, int outChannels, DWORD frames);
