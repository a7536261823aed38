// The stream's rule, as a player plays a stream: blocks in consecutive
// frames of their timeline play back to back, without a gap, however much
// or little audio each holds against its frame. A frame of the main
// timeline in which the timeline gave no block ends the run; the next block
// starts a new run at its own frame's time, or right after the stream's
// audio when that still sounds then (a stream never overlaps itself, and
// nothing of it is lost). The first block starts at its frame's time.
#include "stream_voice.h"

#include "file_range.h"
#include "tag_walk.h"

#include <algorithm>
#include <limits>

namespace {

constexpr SoundTime kNever = std::numeric_limits<SoundTime>::max();

}  // namespace

CStreamVoice::CStreamVoice(const SStreamHead* head)
    : m_format(StreamBlockFormat(head)), m_bDecodable(false), m_bInRun(false), m_bBlockInFrame(false),
      m_bEnded(false), m_bResamplerOpen(false), m_nStop(kNever), m_source(static_cast<IPcmSink&>(*this))
{
    m_bDecodable = m_source.Start(m_format) != FALSE;
}

CStreamVoice::~CStreamVoice() = default;

SoundTime CStreamVoice::AudioEnd() const
{
    return m_runs.empty() ? 0 : m_runs.back().start + m_runs.back().frames;
}

void CStreamVoice::Block(CRawFile& file, DWORD offset, DWORD length, SoundTime frameTime)
{
    if (!m_bDecodable || m_bEnded)
        return;
    if (!m_bInRun) {
        const SoundTime start = std::max(frameTime, AudioEnd());
        if (!m_runs.empty() && m_runs.back().frames == 0)
            m_runs.back().start = start;
        else
            m_runs.push_back({start, 0});
        m_bInRun = true;
    }
    m_bBlockInFrame = true;
    const DWORD lead = StreamBlockLead(m_format, length);
    ReadFileRange(file, offset + lead, length - lead, m_readBuffer,
                  [&](const BYTE* data, DWORD n) { return m_source.Feed(data, n); });
    m_source.EndBlock();
}

SoundTime CStreamVoice::NextFrame()
{
    if (m_bBlockInFrame) {
        m_bBlockInFrame = false;
        return AudioEnd();
    }
    if (m_bInRun) {
        m_bInRun = false;
        FlushResampler();
    }
    return kNever;
}

bool CStreamVoice::OnPcm(const short* samples, DWORD frames)
{
    if (m_queue.Channels() == 0) {
        // The stream keeps its channels: the mixer puts mono into both
        // sides at its full level.
        m_queue.SetChannels(m_source.Channels());
    }
    if (!m_bDecodable || m_runs.empty())
        return true;
    if (m_source.Rate() != kMixRate && !m_bResamplerOpen) {
        const int channels = m_queue.Channels();
        m_bResamplerOpen = m_resampler.Open(m_source.Rate(), channels, kMixRate, channels) != FALSE;
        if (!m_bResamplerOpen) {
            m_bDecodable = false;
            return true;
        }
    }
    const size_t before = m_queue.Frames();
    const bool ok = m_bResamplerOpen ? m_resampler.Convert(samples, frames, m_queue) : m_queue.OnPcm(samples, frames);
    m_runs.back().frames += m_queue.Frames() - before;
    return ok;
}

void CStreamVoice::FlushResampler()
{
    if (!m_bResamplerOpen)
        return;
    const size_t before = m_queue.Frames();
    m_resampler.Finish(m_queue);
    m_bResamplerOpen = false;
    if (!m_runs.empty())
        m_runs.back().frames += m_queue.Frames() - before;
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
    FlushResampler();
}

bool CStreamVoice::Mix(float* mix, SoundTime from, DWORD count)
{
    const SoundTime to = std::min<SoundTime>(from + count, m_nStop);
    const size_t channels = static_cast<size_t>(std::max(m_queue.Channels(), 1));
    while (!m_runs.empty()) {
        SRun& run = m_runs.front();
        // Frames placed before from cannot sound any more.
        if (run.start < from) {
            const size_t late = static_cast<size_t>(std::min<SoundTime>(from - run.start, run.frames));
            m_queue.Drop(late);
            run.start += late;
            run.frames -= late;
        }
        if (run.frames > 0 && run.start < to) {
            const size_t n = static_cast<size_t>(std::min<SoundTime>(to - run.start, run.frames));
            float* at = mix + 2 * (run.start - from);
            const short* in = m_queue.Front();
            for (size_t i = 0; i < n; ++i) {
                at[2 * i] += in[i * channels];
                at[2 * i + 1] += in[i * channels + channels - 1];
            }
            m_queue.Drop(n);
            run.start += n;
            run.frames -= n;
        }
        // The last run stays: decoded sound joins it.
        if (run.frames > 0 || m_runs.size() == 1)
            break;
        m_runs.pop_front();
    }
    const bool empty = m_queue.Frames() == 0;
    return !(m_bEnded && (empty || m_runs.front().start >= m_nStop));
}
