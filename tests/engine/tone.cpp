/*
 * Makes sine-wave PCM and encodes it in one call, with one sink gathering the bytes of both Encode
 * and Finish in order.
 */
#include "tone.h"

#include "mp3_encoder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class CollectMp3 final : public IMp3Sink {
public:
    bool OnMp3(const BYTE* data, DWORD count) override
    {
        m_bytes.insert(m_bytes.end(), data, data + count);
        return true;
    }
    Bytes m_bytes;
};

}  // namespace

std::vector<short> Tone(DWORD rate, int channels, DWORD frames)
{
    std::vector<short> samples;
    for (DWORD i = 0; i < frames; ++i) {
        // Channel 0 sounds at 440 Hz and channel 1 at 660 Hz; the peak of 12000 stays well inside
        // the 16-bit range.
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<short>(12000 * std::sin(2 * 3.14159265358979 * (440.0 + 220 * c) * i / rate)));
    }
    return samples;
}

Bytes Encode(DWORD inRate, int inChannels, DWORD outRate, int outChannels, DWORD frames)
{
    CMp3Encoder encoder;
    CollectMp3 sink;
    EXPECT_TRUE(encoder.Open(inRate, inChannels, outRate, outChannels));
    const std::vector<short> pcm = Tone(inRate, inChannels, frames);
    EXPECT_TRUE(encoder.Encode(pcm.data(), frames, sink));
    EXPECT_TRUE(encoder.Finish(sink));
    return sink.m_bytes;
}
