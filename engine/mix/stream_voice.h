// A timeline's stream sound playing: its blocks decoded as one sound and
// placed in runs, and kept at 44.1 kHz only from the time they are given
// until they are mixed.
#pragma once

#include "file_range.h"
#include "pcm_queue.h"
#include "resampler.h"
#include "sound_decoder.h"
#include "sound_source.h"
#include "voice.h"

#include <deque>
#include <memory>

class CStreamVoice final : public CVoice, private IPcmSink {
public:
    // Without a head (a timeline with blocks and no head at all) the blocks
    // are MP3, as the window takes them.
    explicit CStreamVoice(const SStreamHead* head);
    ~CStreamVoice() override;
    // One block's bytes, whole, as its tag holds them, in the frame that
    // starts at frameTime.
    void Block(CRawFile& file, DWORD offset, DWORD length, SoundTime frameTime);
    // A frame of the main timeline begins. A run whose timeline gave no
    // block in the frame before ends here. Answers how far the mix may go
    // as far as this stream knows: to the end of its audio while its run
    // goes on (the next block follows on there), else without bound.
    SoundTime NextFrame();
    // The clip left the stage: silent from time on.
    void StopAt(SoundTime time);
    bool Mix(float* mix, SoundTime from, DWORD count) override;
    void EndOfMovie(SoundTime end) override;
    SoundTime Reached() const override { return m_runs.empty() ? 0 : m_runs.front().start; }
    // Whether its format decodes at all.
    bool Decodable() const { return m_bDecodable; }

private:
    // Frames of the queue that play back to back from start.
    struct SRun {
        SoundTime start;
        size_t frames;
    };

    bool OnPcm(const short* samples, DWORD frames) override;
    SoundTime AudioEnd() const;
    // What the resampler's filter still holds goes to the end of the run.
    void FlushResampler();

    SSoundFormat m_format;
    bool m_bDecodable;
    bool m_bInRun;        // the last frame's block may be followed on
    bool m_bBlockInFrame;  // a block came since the frame began
    bool m_bEnded;        // no more blocks: the decoder was emptied
    bool m_bResamplerOpen;
    SoundTime m_nStop;
    std::deque<SRun> m_runs;  // the queue's frames, in order; decoded sound joins the last
    CPcmQueue m_queue;  // frames at 44.1 kHz not yet mixed, in the stream's channels
    CResampler m_resampler;
    CSoundSource m_source;
    CReadBuffer m_readBuffer;  // each block is read through it
};
