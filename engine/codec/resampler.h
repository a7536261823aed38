// The resampler, our seam over libswresample: interleaved 16-bit PCM of one
// rate and channel count in, the same sound at another rate and channel
// count out (mono doubled for stereo, stereo mixed down for mono).
#pragma once

#include "sound_decoder.h"

#include <memory>

struct SwrContext;

class CResampler {
public:
    CResampler();
    ~CResampler();
    CResampler(const CResampler&) = delete;
    CResampler& operator=(const CResampler&) = delete;

    // FALSE when libswresample cannot be had or refuses.
    BOOL Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels);
    // Converts sample frames; what comes out goes to sink. false when the
    // sink stopped.
    bool Convert(const short* samples, DWORD frames, IPcmSink& sink);
    // The samples held back for the filter, then closes.
    bool Finish(IPcmSink& sink);
    void Close();

private:
    bool Run(const short* samples, DWORD frames, IPcmSink& sink);

    SwrContext* m_pContext;
    int m_nInChannels;
    int m_nOutChannels;
    std::unique_ptr<short[]> m_out;
    int m_nOutCapacity;  // sample frames
};
