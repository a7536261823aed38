// An event sound playing: its SOUNDINFO applied as it is played.
#pragma once

#include "decoded_sound.h"
#include "pcm_queue.h"
#include "resampler.h"
#include "voice.h"

#include <memory>
#include <vector>

class CEventVoice final : public CVoice {
public:
    CEventVoice(std::shared_ptr<const SDecodedSound> sound, WORD id, const SSoundInfo& info, SoundTime start);
    bool Mix(float* mix, SoundTime from, DWORD count) override;
    void EndOfMovie(SoundTime end) override;
    SoundTime Reached() const override { return m_nStart + m_nPlayed; }
    WORD Id() const { return m_nId; }
    // Whether it sounds at time: started and not yet at its end.
    bool PlayingAt(SoundTime time) const;
    // Sync stop: silent from time on.
    void StopAt(SoundTime time);

private:
    // Up to count frames of the sound as played, at 44.1 kHz in the
    // sound's channels; fewer only at its end.
    DWORD Produce(short* out, DWORD count);
    // Whether the next loop starts, the last one having ended at boundary.
    bool NextLoop(SoundTime boundary);
    float Gain(int channel, unsigned long long position);

    std::shared_ptr<const SDecodedSound> m_sound;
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
    CResampler m_resampler;
    CPcmQueue m_resampled;  // at 44.1 kHz, not yet produced
    std::vector<short> m_chunk;
};
