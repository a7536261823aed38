// The fuzz build's stand-in for LAME behind the encoder's seam. Setting up a
// LAME encoder costs more than the whole rest of a fuzzer run (its tables and
// buffers are made anew for each sound), and LAME's output is tested against
// ffmpeg and mpg123 in the native builds, not here. What the fuzzer still
// gets from the seam is a check of our use of it: rates and channel counts
// an encoder can be set up with, sample pointers that are there and aligned,
// every sample frame promised inside live memory (asked of AddressSanitizer
// for the whole range at once, which costs far less than reading each),
// calls only on an open encoder; and output of about LAME's frame sizes,
// deterministic bytes made from what it was fed, written through the same
// sink; for a whole file a first frame that holds the Info frame's place and
// the Info frame of the same size at the end, as LAME gives them.
#include "mp3_encoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sanitizer/asan_interface.h>

namespace {

// The largest frame: 160 kbit/s in 576 samples at 8 kHz.
constexpr DWORD kMaxFrameBytes = 576 / 8 * 160000 / 8000;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "mp3 encoder: %s\n", what);
        std::abort();
    }
}

}  // namespace

struct CMp3Encoder::SState {
    // The bytes of the next frame, from the samples so far.
    const BYTE* NextFrame()
    {
        for (DWORD i = 0; i < frameBytes; ++i)
            frame[i] = static_cast<BYTE>((hash >> (8 * (i % 4))) ^ i);
        return frame;
    }

    DWORD inRate = 0;
    DWORD outRate = 0;
    int inChannels = 0;
    DWORD samplesPerFrame = 0;  // per MP3 frame, at the output rate
    DWORD frameBytes = 0;
    unsigned long long inFrames = 0;  // sample frames taken
    unsigned long long written = 0;   // MP3 frames written
    std::uint32_t hash = 2166136261u;
    bool infoFrame = false;
    BYTE frame[kMaxFrameBytes];
};

CMp3Encoder::CMp3Encoder() = default;

CMp3Encoder::~CMp3Encoder() = default;

BOOL CMp3Encoder::Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels, EMp3Stream stream)
{
    Close();
    // What LAME refuses, refused alike.
    if (inChannels < 1 || inChannels > 2 || outChannels < 1 || outChannels > 2)
        return FALSE;
    Check(inRate != 0, "no input rate");
    Check(Mp3Rate(outRate) == outRate, "an output rate MP3 does not have");
    std::unique_ptr<SState> state(new (std::nothrow) SState);
    if (!state)
        return FALSE;
    state->inRate = inRate;
    state->outRate = outRate;
    state->inChannels = inChannels;
    state->samplesPerFrame = outRate >= 32000 ? 1152 : 576;
    state->frameBytes = state->samplesPerFrame / 8 * static_cast<DWORD>(Bitrate(outRate, outChannels)) * 1000 / outRate;
    Check(state->frameBytes <= kMaxFrameBytes, "a frame larger than MP3's");
    state->infoFrame = stream == EMp3Stream::kWholeFile;
    m_state = std::move(state);
    return TRUE;
}

bool CMp3Encoder::Encode(const short* samples, DWORD frames, IMp3Sink& sink)
{
    Check(m_state != nullptr, "encoding on a closed encoder");
    SState& s = *m_state;
    if (frames == 0)
        return true;
    Check(samples != nullptr, "no samples");
    Check(reinterpret_cast<std::uintptr_t>(samples) % alignof(short) == 0, "samples not aligned");
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<unsigned>(s.inChannels);
    Check(__asan_region_is_poisoned(const_cast<short*>(samples), count * sizeof(short)) == nullptr,
          "samples past the end of their buffer");
    // The output follows the sample count and the samples at both ends.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(count), static_cast<std::uint16_t>(samples[0]),
                                    static_cast<std::uint16_t>(samples[count - 1])};
    for (std::uint32_t value : values)
        s.hash = (s.hash ^ value) * 16777619u;
    // LAME's first output for a whole file: the frame the Info frame takes.
    if (s.infoFrame && s.inFrames == 0 && !sink.OnMp3(s.NextFrame(), s.frameBytes))
        return false;
    s.inFrames += frames;
    // The frames LAME would have made by now, at the output rate.
    const unsigned long long due = s.inFrames * s.outRate / s.inRate / s.samplesPerFrame;
    for (; s.written < due; ++s.written) {
        if (!sink.OnMp3(s.NextFrame(), s.frameBytes))
            return false;
    }
    return true;
}

bool CMp3Encoder::Finish(IMp3Sink& sink)
{
    Check(m_state != nullptr, "finishing a closed encoder");
    SState& s = *m_state;
    // The last, partly filled frame; LAME writes one even for no sound.
    bool ok = (s.inFrames == 0 && !s.infoFrame) || sink.OnMp3(s.NextFrame(), s.frameBytes);
    if (ok && s.infoFrame)
        ok = sink.OnInfoFrame(s.NextFrame(), s.frameBytes);
    Close();
    return ok;
}

void CMp3Encoder::Close()
{
    m_state.reset();
}
