// The MP3 rate and bitrate an encoder is set up with: the same choices for
// LAME and for the fuzz build's stand-in.
#include "mp3_encoder.h"

int CMp3Encoder::Bitrate(DWORD rate, int channels)
{
    // Per channel: 112 kbit/s at MPEG-1 rates, 64 at MPEG-2, 48 at MPEG-2.5.
    // The error this adds stays well below what the SWF formats lose
    // themselves (bench/sound-run measures both); more bits buy nothing at
    // 11 kHz, where MP3's top band is what limits it.
    const int perChannel = rate >= 32000 ? 112 : rate >= 16000 ? 64 : 48;
    const int bitrate = perChannel * channels;
    // MPEG-2 and 2.5 top out at 160 kbit/s.
    return rate < 32000 && bitrate > 160 ? 160 : bitrate;
}

DWORD CMp3Encoder::Mp3Rate(DWORD rate)
{
    static const DWORD kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (DWORD mp3 : kRates) {
        if (rate <= mp3)
            return rate == 5512 ? 11025 : mp3;
    }
    return 48000;
}
