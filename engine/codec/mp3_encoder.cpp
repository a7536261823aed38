// LAME, set up for sound that other MP3 sound may surround (constant
// bitrate, no Xing/Info tag) or for a file of its own (variable bitrate and
// the LAME/Info tag); never an ID3 tag. Each encoder is flushed whole, so
// what it writes ends on a frame boundary.
#include "mp3_encoder.h"

#include <lame/lame.h>
#include <mutex>
#include <new>

namespace {

// Flushing may give up to 7200 bytes; encoding n frames at most 1.25 n + 7200.
// The Info frame is one frame: at most 1441 bytes (320 kbit/s at 32 kHz).
// LAME is handed modest pieces: it has failed on large ones that it had to
// resample upwards.
constexpr DWORD kFlushBytes = 7200;
constexpr DWORD kChunkFrames = 4096;
constexpr DWORD kInfoFrameBytes = 2048;

// LAME's settings, chosen with bench/sound-run: as fast as ffmpeg's LAME at
// VBR quality 2 or faster, with an error against the source no larger than
// that of the 112 kbit/s a channel at LAME's default level 3 used before.
// Joinable sound: level 7, which leaves out the psychoacoustic model, at our
// constant bitrate: it takes half the time of level 3 and its error is
// smaller. A file of its own (a soundtrack): VBR quality 0 at level 7 too;
// on bench/soundtrack-run's music it takes the time of the joinable encode
// (level 5 took 1.5 times as long) for an SNR against the rendered samples
// of 40.7 dB (level 5: 41.6 dB; 224 kbit/s at level 3: 33.3 dB).
constexpr int kVbrQuality = 0;
constexpr int kVbrLevel = 7;
constexpr int kCbrLevel = 7;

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
    bool infoFrame = false;
};

CMp3Encoder::CMp3Encoder() = default;

CMp3Encoder::~CMp3Encoder() = default;

BOOL CMp3Encoder::Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels, EMp3Stream stream)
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
    if (stream == EMp3Stream::kWholeFile) {
        lame_set_VBR(lame, vbr_mtrh);
        lame_set_VBR_quality(lame, kVbrQuality);
        lame_set_quality(lame, kVbrLevel);
        lame_set_bWriteVbrTag(lame, 1);
    } else {
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, Bitrate(outRate, outChannels));
        lame_set_quality(lame, kCbrLevel);
        lame_set_bWriteVbrTag(lame, 0);
    }
    state->infoFrame = stream == EMp3Stream::kWholeFile;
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
    SState& s = *m_state;
    const int made = lame_encode_flush(s.lame, s.out.get(), static_cast<int>(s.OutSize()));
    bool ok = made <= 0 || sink.OnMp3(s.out.get(), static_cast<DWORD>(made));
    if (ok && s.infoFrame) {
        BYTE frame[kInfoFrameBytes];
        const size_t size = lame_get_lametag_frame(s.lame, frame, sizeof frame);
        ok = size == 0 || size > sizeof frame || sink.OnInfoFrame(frame, static_cast<DWORD>(size));
    }
    Close();
    return ok;
}

void CMp3Encoder::Close()
{
    m_state.reset();
}
