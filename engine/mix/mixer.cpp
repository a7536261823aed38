// The mix window is one stretch of at most kStretch frames: memory stays the
// same however long the movie is. A sum past full scale saturates at
// -32768 or 32767, as a player's 16-bit mix does. Where no voice plays, the
// time asked for is handed on as one count of silence, neither mixed nor
// made of samples: hours of it cost next to nothing.
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kStretch = 4096;

}  // namespace

CMixer::CMixer() : m_mix(2 * kStretch), m_pcm(2 * kStretch), m_nPosition(0), m_nClipped(0)
{
}

void CMixer::Add(std::unique_ptr<CVoice> voice)
{
    m_voices.push_back(std::move(voice));
}

void CMixer::EndOfMovie(SoundTime end)
{
    for (auto& voice : m_voices)
        voice->EndOfMovie(end);
}

SoundTime CMixer::Fill(DWORD count)
{
    std::fill(m_mix.begin(), m_mix.begin() + 2 * count, 0.0f);
    SoundTime reached = m_nPosition;
    for (size_t i = 0; i < m_voices.size();) {
        const bool more = m_voices[i]->Mix(m_mix.data(), m_nPosition, count);
        reached = std::max(reached, std::min<SoundTime>(m_voices[i]->Reached(), m_nPosition + count));
        if (more) {
            ++i;
            continue;
        }
        m_voices[i] = std::move(m_voices.back());
        m_voices.pop_back();
    }
    return reached;
}

bool CMixer::Emit(DWORD count, IPcmSink& out)
{
    for (DWORD i = 0; i < 2 * count; ++i) {
        const float value = std::nearbyint(m_mix[i]);
        if (value > 32767.0f) {
            m_pcm[i] = 32767;
            ++m_nClipped;
        } else if (value < -32768.0f) {
            m_pcm[i] = -32768;
            ++m_nClipped;
        } else {
            m_pcm[i] = static_cast<short>(value);
        }
    }
    m_nPosition += count;
    return count == 0 || out.OnPcm(m_pcm.data(), count);
}

bool CMixer::EmitSilence(SoundTime count, IPcmSink& out)
{
    m_nPosition += count;
    return out.OnSilence(count);
}

bool CMixer::GoesOn()
{
    return !m_voices.empty() && Fill(kStretch) > m_nPosition;
}

bool CMixer::MixUntil(SoundTime to, IPcmSink& out)
{
    while (m_nPosition < to) {
        if (m_voices.empty())
            return EmitSilence(to - m_nPosition, out);
        const DWORD count = static_cast<DWORD>(std::min<SoundTime>(kStretch, to - m_nPosition));
        Fill(count);
        if (!Emit(count, out))
            return false;
    }
    return true;
}

bool CMixer::MixToEnd(SoundTime limit, IPcmSink& out)
{
    while (!m_voices.empty() && m_nPosition < limit) {
        // The last stretch is cut where the last voice ended.
        const DWORD count = static_cast<DWORD>(std::min<SoundTime>(kStretch, limit - m_nPosition));
        const DWORD reached = static_cast<DWORD>(Fill(count) - m_nPosition);
        if (reached == 0)
            break;
        if (!Emit(reached, out))
            return false;
    }
    return true;
}
