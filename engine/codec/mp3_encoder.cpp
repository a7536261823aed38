// LAME, set up for sound that other MP3 sound may surround: constant
// bitrate, no Xing/Info tag, no ID3 tag. Each encoder is flushed whole, so
// what it writes ends on a frame boundary.
#include "mp3_encoder.h"

#include <lame/lame.h>
#include <mutex>
#include <new>

namespace {

// Flushing may give up to 7200 bytes; encoding n frames at most 1.25 n + 7200.
// LAME is handed modest pieces: it has failed on large ones that it had to
// resample upwards.
constexpr DWORD kFlushBytes = 7200;
constexpr DWORD kChunkFrames = 4096;

// LAME fills some tables of its own on first use, shared by all encoders:
// conversions running side by side set theirs up one at a time.
std::mutex g_setUp;

}  // namespace

struct CMp3Encoder::SState {
    ~SState()
    {
        if (lame != nullptr)
            lame_close(lame);
    }

    DWORD OutSize() const { return outFrames + outFrames / 4 + kFlushBytes; }

    lame_global_flags* lame = nullptr;
    int inChannels = 0;
    int outChannels = 0;
    std::unique_ptr<short[]> stereo;  // mono doubled for a stereo file
    std::unique_ptr<BYTE[]> out;
    DWORD outFrames = 0;  // the most sample frames a chunk makes at the output rate
};

CMp3Encoder::CMp3Encoder() = default;

CMp3Encoder::~CMp3Encoder() = default;

BOOL CMp3Encoder::Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels)
{
    Close();
    if (inChannels < 1 || inChannels > 2 || outChannels < 1 || outChannels > 2)
        return FALSE;
    std::unique_ptr<SState> state(new (std::nothrow) SState);
    if (!state)
        return FALSE;
    std::lock_guard<std::mutex> setUp(g_setUp);
    if ((state->lame = lame_init()) == nullptr)
        return FALSE;
    state->inChannels = inChannels;
    state->outChannels = outChannels;
    // A mono sound for a stereo file is doubled before LAME sees it.
    const int lameChannels = inChannels == 1 && outChannels == 2 ? 2 : inChannels;
    lame_global_flags* lame = state->lame;
    lame_set_num_channels(lame, lameChannels);
    lame_set_in_samplerate(lame, static_cast<int>(inRate));
    lame_set_out_samplerate(lame, static_cast<int>(outRate));
    lame_set_mode(lame, outChannels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, Bitrate(outRate, outChannels));
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0)
        return FALSE;
    // The output buffer counts frames at the output rate.
    state->outFrames = kChunkFrames * (outRate / inRate + 1);
    state->stereo.reset(new (std::nothrow) short[2 * kChunkFrames]);
    state->out.reset(new (std::nothrow) BYTE[state->OutSize()]);
    if (!state->stereo || !state->out)
        return FALSE;
    m_state = std::move(state);
    return TRUE;
}

bool CMp3Encoder::Encode(const short* samples, DWORD frames, IMp3Sink& sink)
{
    if (!m_state)
        return true;
    SState& s = *m_state;
    const int outSize = static_cast<int>(s.OutSize());
    while (frames > 0) {
        const DWORD n = frames < kChunkFrames ? frames : kChunkFrames;
        int made;
        if (s.inChannels == 1 && s.outChannels == 2) {
            for (DWORD i = 0; i < n; ++i)
                s.stereo[2 * i] = s.stereo[2 * i + 1] = samples[i];
            made = lame_encode_buffer_interleaved(s.lame, s.stereo.get(), static_cast<int>(n), s.out.get(), outSize);
        } else if (s.inChannels == 2) {
            made = lame_encode_buffer_interleaved(s.lame, const_cast<short*>(samples), static_cast<int>(n),
                                                  s.out.get(), outSize);
        } else {
            made = lame_encode_buffer(s.lame, samples, nullptr, static_cast<int>(n), s.out.get(), outSize);
        }
        if (made > 0 && !sink.OnMp3(s.out.get(), static_cast<DWORD>(made)))
            return false;
        samples += n * static_cast<DWORD>(s.inChannels);
        frames -= n;
    }
    return true;
}

bool CMp3Encoder::Finish(IMp3Sink& sink)
{
    if (!m_state)
        return true;
    const int made = lame_encode_flush(m_state->lame, m_state->out.get(), static_cast<int>(m_state->OutSize()));
    const bool ok = made <= 0 || sink.OnMp3(m_state->out.get(), static_cast<DWORD>(made));
    Close();
    return ok;
}

void CMp3Encoder::Close()
{
    m_state.reset();
}
