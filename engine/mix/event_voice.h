// An event sound playing: its SOUNDINFO applied as it is played.
#pragma once

#include "decoded_sound.h"
#include "event_samples.h"
#include "pcm_queue.h"
#include "resampler.h"
#include "voice.h"

#include <memory>
#include <utility>
#include <vector>

class CEventVoice final : public CVoice {
public:
    // sound gives the rate and channels, samples the sound itself.
    CEventVoice(std::shared_ptr<const SDecodedSound> sound, std::unique_ptr<CEventSamples> samples, WORD id,
                const SSoundInfo& info, SoundTime start);
    bool Mix(float* mix, SoundTime from, DWORD count) override;
    void EndOfMovie(SoundTime end) override;
    SoundTime Reached() const override { return m_nStart + m_nPlayed; }
    WORD Id() const { return m_nId; }
    // Whether it sounds at time: started and not yet at its end.
    bool PlayingAt(SoundTime time) const;
    // Sync stop, a script's stop: silent from time on.
    void StopAt(SoundTime time);
    // A script's Sound objects: the group of those that started it (0: a
    // timeline's StartSound or a Sound without a target), and its level
    // (1: full) from time on, times at or after the last one given.
    void SetGroup(unsigned group) { m_nGroup = group; }
    unsigned Group() const { return m_nGroup; }
    // The channel a script's start gave it, to be stopped alone (0: none).
    void SetChannel(unsigned channel) { m_nChannel = channel; }
    unsigned Channel() const { return m_nChannel; }
    void SetLevelAt(SoundTime time, float level);
    // *end follows the time just after the last frame played, as it plays.
    void ReportEndTo(SoundTime* end) { m_pEnd = end; }

private:
    // Up to count frames of the sound as played, at 44.1 kHz in the
    // sound's channels; fewer only at its end.
    DWORD Produce(short* out, DWORD count);
    // Whether the next loop starts, the last one having ended at boundary.
    bool NextLoop(SoundTime boundary);
    float Gain(int channel, unsigned long long position);

    std::shared_ptr<const SDecodedSound> m_sound;
    std::unique_ptr<CEventSamples> m_samples;
    WORD m_nId;
    SSoundInfo m_info;
    SoundTime m_nStart;
    SoundTime m_nStop;       // sync stop; no sound from there on
    SoundTime m_nNoLoopFrom;  // the movie's end
    SoundTime m_nEnd;         // where it ends when nothing stops it
    DWORD m_nIn;              // the part played, in the sound's own frames
    DWORD m_nOut;
    DWORD m_nLoops;
    DWORD m_nLoop;
    DWORD m_nPos;
    unsigned long long m_nPlayed;  // frames at 44.1 kHz given so far
    bool m_bInputDone;
    bool m_bFlushed;  // the resampler's filter emptied
    bool m_bDone;
    bool m_bResampled;
    size_t m_nEnvAt;  // the envelope point the last position lay at or after
    unsigned m_nGroup = 0;
    unsigned m_nChannel = 0;
    float m_fLevel = 1.0f;
    std::vector<std::pair<SoundTime, float>> m_levels;  // from when, not yet reached
    CResampler m_resampler;
    CPcmQueue m_resampled;  // at 44.1 kHz, not yet produced
    std::vector<short> m_chunk;
    SoundTime* m_pEnd = nullptr;
};
