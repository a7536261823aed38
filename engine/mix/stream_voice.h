// A timeline's stream sound playing: its blocks decoded as one sound, each
// placed by the gap rule, and kept at 44.1 kHz only from the time they are
// given until they are mixed.
#pragma once

#include "pcm_queue.h"
#include "resampler.h"
#include "sound_decoder.h"
#include "sound_source.h"
#include "voice.h"

#include <memory>
#include <vector>

class CStreamVoice final : public CVoice, private IPcmSink {
public:
    // Blocks before any head are MP3, as the window takes them.
    explicit CStreamVoice(const SStreamHead* head);
    ~CStreamVoice() override;
    // One block's bytes, whole, as its tag holds them.
    void Block(CRawFile& file, DWORD offset, DWORD length, SoundTime frameTime, SoundTime frameLength);
    // The clip left the stage: silent from time on.
    void StopAt(SoundTime time);
    bool Mix(float* mix, SoundTime from, DWORD count) override;
    void EndOfMovie(SoundTime end) override;
    SoundTime Reached() const override { return m_nQueueStart; }
    // Whether its format decodes at all.
    bool Decodable() const { return m_bDecodable; }

private:
    bool OnPcm(const short* samples, DWORD frames) override;
    SoundTime AudioEnd() const;

    SSoundFormat m_format;
    bool m_bMp3;
    bool m_bDecodable;
    bool m_bStarted;      // a block has been placed
    bool m_bEnded;        // no more blocks: the resampler was emptied
    bool m_bResamplerOpen;
    SoundTime m_nQueueStart;  // the time of the first queued frame
    SoundTime m_nStop;
    CPcmQueue m_queue;  // frames at 44.1 kHz not yet mixed, in the stream's channels
    CResampler m_resampler;
    CSoundSource m_source;
};
