// A sound decoded as it plays reads its data a small piece at a time and
// keeps only what the voice has yet to take; going back (a loop to the
// in-point) decodes it again from its start.
#include "event_samples.h"

#include <algorithm>

namespace {

class CWholeSamples final : public CEventSamples {
public:
    explicit CWholeSamples(std::shared_ptr<const SDecodedSound> sound) : m_sound(std::move(sound)) {}
    DWORD Frames() const override { return m_sound->Frames(); }
    void Restart(DWORD at) override { m_nPos = std::min(at, Frames()); }
    const short* Next(DWORD want, DWORD* got) override
    {
        *got = std::min(want, Frames() - m_nPos);
        const short* samples = m_sound->samples.data() + static_cast<size_t>(m_nPos) * m_sound->nChannels;
        m_nPos += *got;
        return samples;
    }

private:
    std::shared_ptr<const SDecodedSound> m_sound;
    DWORD m_nPos = 0;
};

// Bytes of the sound's data read at a time.
constexpr DWORD kReadSize = 4096;

class CDecodingSamples final : public CEventSamples, private IPcmSink {
public:
    CDecodingSamples(CRawFile& file, const SSoundDefinition& definition)
        : m_file(file), m_definition(definition), m_read(new BYTE[kReadSize])
    {
        Restart(0);
    }
    DWORD Frames() const override { return kUnknownFrames; }

    void Restart(DWORD at) override
    {
        m_queue.Clear();
        m_nTaken = 0;
        m_nDrop = at;
        m_data = EventSoundData(m_file, m_definition);
        m_source.reset(new CSoundSource(static_cast<IPcmSink&>(*this)));
        m_bEnded = !m_source->Start(m_definition.format, m_data.nSkip);
    }

    const short* Next(DWORD want, DWORD* got) override
    {
        m_queue.Drop(m_nTaken);
        while (m_queue.Frames() < want && !m_bEnded)
            ReadMore();
        m_nTaken = static_cast<DWORD>(std::min<size_t>(want, m_queue.Frames()));
        *got = m_nTaken;
        return m_queue.Front();
    }

private:
    void ReadMore()
    {
        DWORD n = 0;
        if (m_data.nLength > 0 && m_data.nOffset <= 0x7FFFFFFF &&
            m_file.Seek(static_cast<LONG>(m_data.nOffset), FILE_BEGIN) == m_data.nOffset)
            n = m_file.Read(m_read.get(), std::min(kReadSize, m_data.nLength));
        if (n == 0) {
            m_source->Finish();
            m_bEnded = true;
            return;
        }
        m_data.nOffset += n;
        m_data.nLength -= n;
        m_source->Feed(m_read.get(), n);
    }

    bool OnPcm(const short* samples, DWORD frames) override
    {
        if (m_queue.Channels() == 0)
            m_queue.SetChannels(m_source->Channels());
        const DWORD dropped = std::min(m_nDrop, frames);
        m_nDrop -= dropped;
        return m_queue.OnPcm(samples + static_cast<size_t>(dropped) * m_queue.Channels(), frames - dropped);
    }

    CRawFile& m_file;
    SSoundDefinition m_definition;
    std::unique_ptr<BYTE[]> m_read;
    SEventSoundData m_data;
    std::unique_ptr<CSoundSource> m_source;
    CPcmQueue m_queue;  // decoded, not yet taken
    DWORD m_nTaken = 0;  // frames the last call gave, dropped at the next
    DWORD m_nDrop = 0;   // frames still to drop before the restart's frame
    bool m_bEnded = false;
};

}  // namespace

std::unique_ptr<CEventSamples> MakeEventSamples(CRawFile& file, const SSoundDefinition& definition,
                                                std::shared_ptr<const SDecodedSound> sound)
{
    if (sound->bDecodedAsItPlays)
        return std::unique_ptr<CEventSamples>(new CDecodingSamples(file, definition));
    return std::unique_ptr<CEventSamples>(new CWholeSamples(std::move(sound)));
}
