// Event sounds are decoded whole at their first start and kept, unless they
// are too long to hold.
#include "decoded_sound.h"

#include "file_range.h"
#include "sound_source.h"
#include "tag_walk.h"

namespace {

// Gathers the decoder's PCM into an SDecodedSound until the limit is reached. The source needs its
// sink when constructed and the sink needs the source's channel count, so m_pSource is set
// afterwards and must be set before any decoding.
class CCollect final : public IPcmSink {
public:
    CCollect(SDecodedSound& sound, size_t maxSamples) : m_sound(sound), m_nMaxSamples(maxSamples) {}
    bool OnPcm(const short* samples, DWORD frames) override
    {
        // The decoder knows its channels once it has given PCM.
        const size_t count = static_cast<size_t>(frames) * m_pSource->Channels();
        // A block that would pass the limit is refused whole. With a limit of 10 samples and 8
        // held, two stereo frames make 12 and are refused, while one makes 10 and fits.
        if (m_sound.samples.size() + count > m_nMaxSamples) {
            m_bTooLong = true;
            return false;
        }
        m_sound.samples.insert(m_sound.samples.end(), samples, samples + count);
        return true;
    }
    const CSoundSource* m_pSource = nullptr;
    bool m_bTooLong = false;

private:
    SDecodedSound& m_sound;
    size_t m_nMaxSamples;
};

}  // namespace

SEventSoundData EventSoundData(CRawFile& file, const SSoundDefinition& sound)
{
    SEventSoundData data;
    data.nOffset = sound.nOffset;
    data.nLength = sound.nLength;
    if (sound.format.nFormat == kSoundMp3) {
        // Zeroed, so data shorter than the field still gives SeekSamplesToSkip defined bytes.
        BYTE seek[kSoundSeekSamples] = {};
        DWORD have = 0;
        ReadFileRange(file, data.nOffset, data.nLength < kSoundSeekSamples ? data.nLength : kSoundSeekSamples,
                      [&](const BYTE* bytes, DWORD n) {
                          for (DWORD i = 0; i < n && have < kSoundSeekSamples; ++i)
                              seek[have++] = bytes[i];
                          return true;
                      });
        data.nSkip = SeekSamplesToSkip(seek);
        // Moves on by the bytes really read, not the field's full size: data of one byte leaves a
        // length of 0 instead of wrapping below zero.
        data.nOffset += have;
        data.nLength -= have;
    }
    return data;
}

std::shared_ptr<const SDecodedSound> DecodeEventSound(CRawFile& file, const SSoundDefinition& sound, size_t maxBytes)
{
    std::shared_ptr<SDecodedSound> decoded(new SDecodedSound);
    CCollect collect(*decoded, maxBytes / sizeof(short));
    CSoundSource source(collect);
    collect.m_pSource = &source;
    // The source drops the SeekSamples' frames as it decodes.
    const SEventSoundData data = EventSoundData(file, sound);
    if (!source.Start(sound.format, data.nSkip))
        return nullptr;
    ReadFileRange(file, data.nOffset, data.nLength, [&](const BYTE* bytes, DWORD n) { return source.Feed(bytes, n); });
    // Finish can still bring out samples, so m_bTooLong is looked at again after it.
    if (!collect.m_bTooLong)
        source.Finish();
    decoded->nRate = source.Rate();
    decoded->nChannels = source.Channels();
    // The test keeps the unsigned subtraction from wrapping: 1000 declared frames with 1200 to
    // skip give 0.
    decoded->nDeclaredFrames = sound.nSampleCount > data.nSkip ? sound.nSampleCount - data.nSkip : 0;
    if (collect.m_bTooLong) {
        // Assigning a new vector gives the memory back, which clear() would not. This return must
        // come before the test for empty samples below, or a long sound would count as
        // undecodable.
        decoded->samples = std::vector<short>();
        decoded->bDecodedAsItPlays = true;
        return decoded;
    }
    if (decoded->nRate == 0 || decoded->nChannels == 0 || decoded->samples.empty())
        return nullptr;
    decoded->samples.shrink_to_fit();
    return decoded;
}
