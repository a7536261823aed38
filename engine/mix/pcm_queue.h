// Interleaved 16-bit PCM waiting to be mixed: appended at the back, taken
// from the front. Frames taken are dropped before the queue grows, so it
// holds little more than what waits.
#pragma once

#include "sound_decoder.h"

#include <vector>

class CPcmQueue final : public IPcmSink {
public:
    void SetChannels(int channels) { m_nChannels = channels; }
    int Channels() const { return m_nChannels; }
    bool OnPcm(const short* samples, DWORD frames) override
    {
        if (m_nRead > 0 && m_nRead >= m_samples.size() / 2) {
            m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(m_nRead));
            m_nRead = 0;
        }
        m_samples.insert(m_samples.end(), samples, samples + static_cast<size_t>(frames) * Width());
        return true;
    }
    // Sample frames waiting.
    size_t Frames() const { return (m_samples.size() - m_nRead) / Width(); }
    const short* Front() const { return m_samples.data() + m_nRead; }
    void Drop(size_t frames) { m_nRead += frames * Width(); }
    void Clear()
    {
        m_samples.clear();
        m_nRead = 0;
    }

private:
    size_t Width() const { return m_nChannels > 0 ? static_cast<size_t>(m_nChannels) : 1; }

    int m_nChannels = 0;
    std::vector<short> m_samples;
    size_t m_nRead = 0;
};
