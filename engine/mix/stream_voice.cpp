// The stream's gap rule: a block plays right after the previous block's
// audio, unless its frame starts more than one frame's time after that audio
// ends; then silence fills the gap and the block starts at its frame's time
// (authors stop and restart streams; dialogue must not come early). The
// first block starts at its frame's time.
#include "stream_voice.h"

#include "file_range.h"
#include "tag_walk.h"

#include <algorithm>
#include <limits>

namespace {

constexpr SoundTime kNever = std::numeric_limits<SoundTime>::max();

}  // namespace

CStreamVoice::CStreamVoice(const SStreamHead* head)
    : m_format(), m_bMp3(head == nullptr || head->format.nFormat == kSoundMp3), m_bDecodable(false),
      m_bStarted(false), m_bEnded(false), m_bResamplerOpen(false), m_nQueueStart(0), m_nStop(kNever),
      m_source(static_cast<IPcmSink&>(*this))
{
    if (head != nullptr)
        m_format = head->format;
    else
        m_format.nFormat = kSoundMp3;
    m_bDecodable = m_source.Start(m_format) != FALSE;
}

CStreamVoice::~CStreamVoice() = default;

SoundTime CStreamVoice::AudioEnd() const
{
    return m_nQueueStart + m_queue.Frames();
}

void CStreamVoice::Block(CRawFile& file, DWORD offset, DWORD length, SoundTime frameTime, SoundTime frameLength)
{
    if (!m_bDecodable || m_bEnded)
        return;
    if (!m_bStarted || frameTime > AudioEnd() + frameLength) {
        // Nothing is queued here: what was, has been mixed (the mixer keeps
        // one frame behind the timeline).
        m_queue.Clear();
        m_nQueueStart = frameTime;
        m_bStarted = true;
    }
    DWORD skip = m_bMp3 ? kStreamBlockLead : 0;
    ReadFileRange(file, offset, length, [&](const BYTE* data, DWORD n) {
        const DWORD skipped = std::min(skip, n);
        skip -= skipped;
        return m_source.Feed(data + skipped, n - skipped);
    });
    m_source.EndBlock();
}

bool CStreamVoice::OnPcm(const short* samples, DWORD frames)
{
    if (m_queue.Channels() == 0) {
        // The stream keeps its channels: the mixer puts mono into both
        // sides at its full level.
        const int channels = m_source.Channels();
        m_queue.SetChannels(channels);
        if (m_source.Rate() != kMixRate) {
            m_bResamplerOpen = m_resampler.Open(m_source.Rate(), channels, kMixRate, channels) != FALSE;
            if (!m_bResamplerOpen)
                m_bDecodable = false;
        }
    }
    if (!m_bDecodable)
        return true;
    return m_bResamplerOpen ? m_resampler.Convert(samples, frames, m_queue) : m_queue.OnPcm(samples, frames);
}

void CStreamVoice::StopAt(SoundTime time)
{
    m_nStop = std::min(m_nStop, time);
    m_bEnded = true;
}

void CStreamVoice::EndOfMovie(SoundTime)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (!m_bDecodable)
        return;
    m_source.Finish();
    // What the resampler's filter still holds.
    if (m_bResamplerOpen)
        m_resampler.Finish(m_queue);
}

bool CStreamVoice::Mix(float* mix, SoundTime from, DWORD count)
{
    const SoundTime to = std::min<SoundTime>(from + count, m_nStop);
    if (m_queue.Frames() > 0) {
        const size_t channels = static_cast<size_t>(m_queue.Channels());
        // Frames placed before from cannot sound any more.
        if (m_nQueueStart < from) {
            const size_t late = std::min<size_t>(from - m_nQueueStart, m_queue.Frames());
            m_queue.Drop(late);
            m_nQueueStart += late;
        }
        if (m_nQueueStart >= from && m_nQueueStart < to) {
            const size_t n = std::min<size_t>(to - m_nQueueStart, m_queue.Frames());
            float* at = mix + 2 * (m_nQueueStart - from);
            const short* in = m_queue.Front();
            for (size_t i = 0; i < n; ++i) {
                at[2 * i] += in[i * channels];
                at[2 * i + 1] += in[i * channels + channels - 1];
            }
            m_queue.Drop(n);
            m_nQueueStart += n;
        }
    }
    const bool empty = m_queue.Frames() == 0;
    return !(m_bEnded && (empty || to <= from || m_nQueueStart >= m_nStop));
}
