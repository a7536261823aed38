// The SOUNDINFO rules, as a player applies them:
// - In-point and out-point count sample frames at 44.1 kHz whatever the
//   sound's rate; the part between them is what plays.
// - The loop count plays that part that many times, 0 and 1 both once.
//   Once the movie's last frame has ended no new loop starts.
// - The envelope's positions count 44.1 kHz frames from the start of the
//   sound as played (loops included); the gain moves linearly between two
//   points, holds the first point's level before it and the last one's
//   after it. Levels run from 0 to 32768 (full level).
// - A sound at another rate is resampled to 44.1 kHz as it plays.
#include "event_voice.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kFullLevel = 32768.0f;
constexpr SoundTime kNever = std::numeric_limits<SoundTime>::max();

// A position at 44.1 kHz in frames of rate, rounded.
DWORD AtRate(DWORD pos44, DWORD rate)
{
    return static_cast<DWORD>((static_cast<unsigned long long>(pos44) * rate + kMixRate / 2) / kMixRate);
}

}  // namespace

CEventVoice::CEventVoice(std::shared_ptr<const SDecodedSound> sound, std::unique_ptr<CEventSamples> samples, WORD id,
                         const SSoundInfo& info, SoundTime start)
    : m_sound(std::move(sound)), m_samples(std::move(samples)), m_nId(id), m_info(info), m_nStart(start), m_nStop(kNever), m_nNoLoopFrom(kNever),
      m_nEnd(start), m_nIn(0), m_nOut(0), m_nLoops(std::max<DWORD>(1, info.nLoops)), m_nLoop(0), m_nPos(0),
      m_nPlayed(0), m_bInputDone(false), m_bFlushed(false), m_bDone(false), m_bResampled(false), m_nEnvAt(0)
{
    const DWORD rate = m_sound->nRate;
    const DWORD frames = m_samples->Frames();
    m_nIn = info.bHasIn ? std::min(AtRate(info.nIn44, rate), frames) : 0;
    m_nOut = info.bHasOut ? std::min(AtRate(info.nOut44, rate), frames) : frames;
    m_nPos = m_nIn;
    m_samples->Restart(m_nIn);
    m_bDone = m_nOut <= m_nIn;
    m_bResampled = rate != kMixRate;
    // The sound keeps its channels: the mixer puts mono into both sides at
    // its full level.
    if (m_bResampled && !m_bDone)
        m_bDone = !m_resampler.Open(rate, m_sound->nChannels, kMixRate, m_sound->nChannels);
    m_resampled.SetChannels(m_sound->nChannels);
    if (!m_bDone) {
        // A sound decoded as it plays ends about where its tag says.
        const DWORD out = frames != kUnknownFrames ? m_nOut : std::min(m_nOut, m_sound->nDeclaredFrames);
        const DWORD frames44 = out > m_nIn ? out - m_nIn : 0;
        const unsigned long long part = (static_cast<unsigned long long>(frames44) * kMixRate + rate / 2) / rate;
        m_nEnd = start + part * m_nLoops;
    }
}

bool CEventVoice::PlayingAt(SoundTime time) const
{
    return !m_bDone && m_nStart <= time && time < std::min(m_nEnd, m_nStop);
}

void CEventVoice::StopAt(SoundTime time)
{
    m_nStop = std::min(m_nStop, std::max(time, m_nStart));
}

void CEventVoice::SetLevelAt(SoundTime time, float level)
{
    if (time <= m_nStart + m_nPlayed && m_levels.empty())
        m_fLevel = level;
    else
        m_levels.push_back({time, level});
}

void CEventVoice::EndOfMovie(SoundTime end)
{
    m_nNoLoopFrom = end;
}

bool CEventVoice::NextLoop(SoundTime boundary)
{
    // A part that gave nothing gives nothing again.
    if (++m_nLoop >= m_nLoops || boundary >= m_nNoLoopFrom || m_nPos == m_nIn)
        return false;
    m_nPos = m_nIn;
    m_samples->Restart(m_nIn);
    return true;
}

DWORD CEventVoice::Produce(short* out, DWORD count)
{
    const int channels = m_sound->nChannels;
    DWORD done = 0;
    while (done < count) {
        if (m_bResampled && m_resampled.Frames() > 0) {
            const DWORD n = static_cast<DWORD>(std::min<size_t>(count - done, m_resampled.Frames()));
            std::copy(m_resampled.Front(), m_resampled.Front() + static_cast<size_t>(n) * channels,
                      out + static_cast<size_t>(done) * channels);
            m_resampled.Drop(n);
            done += n;
            continue;
        }
        if (m_bInputDone) {
            // What the resampler's filter still holds, once.
            if (!m_bResampled || m_bFlushed)
                break;
            m_bFlushed = true;
            m_resampler.Finish(m_resampled);
            continue;
        }
        // About as much input as the output asked for needs, when resampled.
        const DWORD need = m_bResampled ? static_cast<DWORD>(static_cast<unsigned long long>(count - done) *
                                                                 m_sound->nRate / kMixRate + 1)
                                        : count - done;
        const DWORD want = std::min(m_nOut - m_nPos, need);
        DWORD got = 0;
        const short* samples = m_samples->Next(want, &got);
        if (m_bResampled) {
            if (got > 0)
                m_resampler.Convert(samples, got, m_resampled);
        } else {
            std::copy(samples, samples + static_cast<size_t>(got) * channels, out + static_cast<size_t>(done) * channels);
            done += got;
        }
        m_nPos += got;
        // The part ends at its out-point, or where the sound does.
        if (got < want)
            m_nOut = m_nPos;
        if (m_nPos >= m_nOut && !NextLoop(m_nStart + m_nPlayed + done))
            m_bInputDone = true;
    }
    return done;
}

float CEventVoice::Gain(int channel, unsigned long long position)
{
    const std::vector<SEnvelopePoint>& points = m_info.envelope;
    if (points.empty())
        return 1.0f;
    // Positions only grow: the segment found last time is where to look.
    while (m_nEnvAt + 1 < points.size() && points[m_nEnvAt + 1].nPos44 <= position)
        ++m_nEnvAt;
    const SEnvelopePoint& a = points[m_nEnvAt];
    const float levelA = channel == 0 ? a.nLeft : a.nRight;
    if (position <= a.nPos44 || m_nEnvAt + 1 >= points.size())
        return levelA / kFullLevel;
    const SEnvelopePoint& b = points[m_nEnvAt + 1];
    const float levelB = channel == 0 ? b.nLeft : b.nRight;
    const float t = static_cast<float>(position - a.nPos44) / static_cast<float>(b.nPos44 - a.nPos44);
    return (levelA + (levelB - levelA) * t) / kFullLevel;
}

bool CEventVoice::Mix(float* mix, SoundTime from, DWORD count)
{
    if (m_bDone)
        return false;
    if (from + count <= m_nStart)
        return true;
    const DWORD offset = m_nStart > from ? static_cast<DWORD>(m_nStart - from) : 0;
    const SoundTime now = m_nStart + m_nPlayed;
    if (now >= m_nStop) {
        m_bDone = true;
        return false;
    }
    const DWORD want = static_cast<DWORD>(std::min<SoundTime>(count - offset, m_nStop - now));
    const int channels = m_sound->nChannels;
    m_chunk.resize(static_cast<size_t>(want) * channels);
    const DWORD got = Produce(m_chunk.data(), want);
    float* at = mix + 2 * static_cast<size_t>(offset);
    for (DWORD i = 0; i < got; ++i) {
        const unsigned long long position = m_nPlayed + i;
        while (!m_levels.empty() && m_levels.front().first <= m_nStart + position) {
            m_fLevel = m_levels.front().second;
            m_levels.erase(m_levels.begin());
        }
        const float left = m_chunk[static_cast<size_t>(i) * channels] * m_fLevel;
        const float right = m_chunk[static_cast<size_t>(i) * channels + channels - 1] * m_fLevel;
        at[2 * i] += left * Gain(0, position);
        at[2 * i + 1] += right * Gain(1, position);
    }
    m_nPlayed += got;
    if (m_pEnd != nullptr)
        *m_pEnd = m_nStart + m_nPlayed;
    if (got < want || m_nStart + m_nPlayed >= m_nStop) {
        m_bDone = true;
        return false;
    }
    return true;
}
