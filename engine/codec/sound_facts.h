// What a sound is, for listings and for the decoder: its format's name, and
// the rate and channels its samples really have (some formats fix them,
// whatever the format byte's rate and type fields say).
#pragma once

#include "tag_walk.h"

struct SSoundFacts {
    const char* szFormat;  // "mp3", "adpcm", "pcm", ...
    DWORD nRate;           // Hz of the samples
    int nChannels;
    int nBits;             // the format byte's sample size
    unsigned long long nSamples;
    double Seconds() const { return nRate != 0 ? static_cast<double>(nSamples) / nRate : 0.0; }
};

const char* SoundFormatName(BYTE format);
// The facts of a sound of this format with this many sample frames.
SSoundFacts DescribeSound(const SSoundFormat& format, unsigned long long samples);
