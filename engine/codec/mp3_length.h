// The length of MP3 data fed in pieces: its frames' sample frames, as a
// player decodes them (a DefineSound's SampleCount leaves out the encoder's
// delay and padding). Counting stops at bytes that are no frame.
#pragma once

#include "sound_facts.h"

class CMp3Length {
public:
    void Feed(const BYTE* data, DWORD count);
    // Into the facts (samples, rate and channels of the first frame), when
    // any frame was found.
    void Into(SSoundFacts* facts) const;

private:
    BYTE m_head[4] = {};
    DWORD m_nHave = 0;
    DWORD m_nSkip = 0;
    bool m_bLost = false;
    unsigned long long m_nSamples = 0;
    DWORD m_nRate = 0;
    int m_nChannels = 0;
};
