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

CMp3Encoder::CMp3Encoder()
    : m_pLame(nullptr), m_nInChannels(0), m_nOutChannels(0), m_pStereo(nullptr), m_pOut(nullptr), m_nCapacity(0), m_nOutFrames(0)
{
}

CMp3Encoder::~CMp3Encoder()
{
    Close();
}

int CMp3Encoder::Bitrate(DWORD rate, int channels)
{
    // Per channel: 112 kbit/s at MPEG-1 rates, 64 at MPEG-2, 48 at MPEG-2.5.
    // The error this adds stays well below what the SWF formats lose
    // themselves (bench/sound-run measures both); more bits buy nothing at
    // 11 kHz, where MP3's top band is what limits it.
    const int perChannel = rate >= 32000 ? 112 : rate >= 16000 ? 64 : 48;
    const int bitrate = perChannel * channels;
    // MPEG-2 and 2.5 top out at 160 kbit/s.
    return rate < 32000 && bitrate > 160 ? 160 : bitrate;
}

DWORD CMp3Encoder::Mp3Rate(DWORD rate)
{
    static const DWORD kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (DWORD mp3 : kRates) {
        if (rate <= mp3)
            return rate == 5512 ? 11025 : mp3;
    }
    return 48000;
}

BOOL CMp3Encoder::Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels)
{
    Close();
    if (inChannels < 1 || inChannels > 2 || outChannels < 1 || outChannels > 2)
        return FALSE;
    std::lock_guard<std::mutex> setUp(g_setUp);
    if ((m_pLame = lame_init()) == nullptr)
        return FALSE;
    m_nInChannels = inChannels;
    m_nOutChannels = outChannels;
    // A mono sound for a stereo file is doubled before LAME sees it.
    const int lameChannels = inChannels == 1 && outChannels == 2 ? 2 : inChannels;
    lame_set_num_channels(m_pLame, lameChannels);
    lame_set_in_samplerate(m_pLame, static_cast<int>(inRate));
    lame_set_out_samplerate(m_pLame, static_cast<int>(outRate));
    lame_set_mode(m_pLame, outChannels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(m_pLame, vbr_off);
    lame_set_brate(m_pLame, Bitrate(outRate, outChannels));
    lame_set_bWriteVbrTag(m_pLame, 0);
    lame_set_write_id3tag_automatic(m_pLame, 0);
    // The output buffer counts frames at the output rate.
    m_nOutFrames = kChunkFrames * (outRate / inRate + 1);
    if (lame_init_params(m_pLame) < 0 || !Grow(kChunkFrames)) {
        Close();
        return FALSE;
    }
    return TRUE;
}

bool CMp3Encoder::Grow(DWORD frames)
{
    delete[] m_pStereo;
    delete[] m_pOut;
    m_pStereo = new (std::nothrow) short[2 * frames];
    m_pOut = new (std::nothrow) BYTE[OutSize()];
    m_nCapacity = m_pStereo != nullptr && m_pOut != nullptr ? frames : 0;
    return m_nCapacity != 0;
}

DWORD CMp3Encoder::OutSize() const
{
    return m_nOutFrames + m_nOutFrames / 4 + kFlushBytes;
}

bool CMp3Encoder::Encode(const short* samples, DWORD frames, IMp3Sink& sink)
{
    if (m_pLame == nullptr)
        return true;
    const int outSize = static_cast<int>(OutSize());
    while (frames > 0) {
        const DWORD n = frames < m_nCapacity ? frames : m_nCapacity;
        int made;
        if (m_nInChannels == 1 && m_nOutChannels == 2) {
            for (DWORD i = 0; i < n; ++i)
                m_pStereo[2 * i] = m_pStereo[2 * i + 1] = samples[i];
            made = lame_encode_buffer_interleaved(m_pLame, m_pStereo, static_cast<int>(n), m_pOut, outSize);
        } else if (m_nInChannels == 2) {
            made = lame_encode_buffer_interleaved(m_pLame, const_cast<short*>(samples), static_cast<int>(n), m_pOut,
                                                  outSize);
        } else {
            made = lame_encode_buffer(m_pLame, samples, nullptr, static_cast<int>(n), m_pOut, outSize);
        }
        if (made > 0 && !sink.OnMp3(m_pOut, static_cast<DWORD>(made)))
            return false;
        samples += n * static_cast<DWORD>(m_nInChannels);
        frames -= n;
    }
    return true;
}

bool CMp3Encoder::Finish(IMp3Sink& sink)
{
    if (m_pLame == nullptr)
        return true;
    const int made = lame_encode_flush(m_pLame, m_pOut, static_cast<int>(OutSize()));
    const bool ok = made <= 0 || sink.OnMp3(m_pOut, static_cast<DWORD>(made));
    Close();
    return ok;
}

void CMp3Encoder::Close()
{
    if (m_pLame != nullptr)
        lame_close(m_pLame);
    m_pLame = nullptr;
    delete[] m_pStereo;
    delete[] m_pOut;
    m_pStereo = nullptr;
    m_pOut = nullptr;
    m_nCapacity = 0;
}
