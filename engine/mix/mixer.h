// The mixer: sums its voices at 44.1 kHz stereo a stretch at a time and
// hands the mix on as 16-bit PCM, clipped as a player clips it.
#pragma once

#include "sound_decoder.h"
#include "voice.h"

#include <memory>
#include <vector>

class CMixer {
public:
    CMixer();
    void Add(std::unique_ptr<CVoice> voice);
    // Mixes from where the last call ended up to to, into out. false when
    // out stopped (a failed write).
    bool MixUntil(SoundTime to, IPcmSink& out);
    // Mixes on until every voice has ended, or up to limit. false when out
    // stopped.
    bool MixToEnd(SoundTime limit, IPcmSink& out);
    void EndOfMovie(SoundTime end);
    // Whether some voice would still give sound (or silence of its own)
    // after the position: for a track cut there. Mixes one more stretch and
    // throws it away.
    bool GoesOn();
    SoundTime Position() const { return m_nPosition; }
    // Samples (one channel's each) that were past full scale.
    unsigned long long Clipped() const { return m_nClipped; }
    const std::vector<std::unique_ptr<CVoice>>& Voices() const { return m_voices; }

private:
    // Mixes count frames from the position; answers the furthest time a
    // voice reached.
    SoundTime Fill(DWORD count);
    // Hands on the first count frames of the mix.
    bool Emit(DWORD count, IPcmSink& out);
    // Hands on count frames of silence, with no voice to mix.
    bool EmitSilence(SoundTime count, IPcmSink& out);

    std::vector<std::unique_ptr<CVoice>> m_voices;
    std::vector<float> m_mix;
    std::vector<short> m_pcm;
    SoundTime m_nPosition;
    unsigned long long m_nClipped;
};
