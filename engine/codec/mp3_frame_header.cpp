// MPEG-1, MPEG-2 and MPEG-2.5 Layer III headers: sync, version, layer,
// bitrate index, rate index, padding and channel mode.
#include "mp3_frame_header.h"

BOOL ReadMp3FrameHeader(const BYTE* data, SMp3FrameHeader* header)
{
    // 11 bits of sync, then version (0 = 2.5, 2 = 2, 3 = 1) and layer (1 = III).
    if (data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return FALSE;
    const int version = (data[1] >> 3) & 3;
    const int layer = (data[1] >> 1) & 3;
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return FALSE;
    static const DWORD kRates[3] = {44100, 48000, 32000};
    static const WORD kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},  // MPEG-1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // MPEG-2 and 2.5
    };
    const bool mpeg1 = version == 3;
    header->nRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    header->nChannels = (data[3] >> 6) == 3 ? 1 : 2;
    // 1152 samples a frame in MPEG-1, 576 in the others.
    const DWORD bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
    header->nLength = (mpeg1 ? 144 : 72) * bitrate / header->nRate + ((data[2] >> 1) & 1);
    return TRUE;
}
