// Event sounds are decoded whole at their first start and kept.
#include "decoded_sound.h"

#include "file_range.h"
#include "sound_source.h"
#include "tag_walk.h"

namespace {

class CCollect final : public IPcmSink {
public:
    explicit CCollect(SDecodedSound& sound) : m_sound(sound) {}
    bool OnPcm(const short* samples, DWORD frames) override
    {
        // The decoder knows its channels once it has given PCM.
        m_sound.samples.insert(m_sound.samples.end(), samples, samples + frames * m_pSource->Channels());
        return true;
    }
    const CSoundSource* m_pSource = nullptr;

private:
    SDecodedSound& m_sound;
};

}  // namespace

std::shared_ptr<const SDecodedSound> DecodeEventSound(CRawFile& file, const SSoundDefinition& sound)
{
    std::shared_ptr<SDecodedSound> decoded(new SDecodedSound);
    CCollect collect(*decoded);
    CSoundSource source(collect);
    collect.m_pSource = &source;
    // SeekSamples stands before an MP3 sound's frames; the source drops
    // what it says as it decodes.
    DWORD offset = sound.nOffset;
    DWORD length = sound.nLength;
    DWORD skip = 0;
    if (sound.format.nFormat == kSoundMp3) {
        BYTE seek[kSoundSeekSamples] = {};
        DWORD have = 0;
        ReadFileRange(file, offset, length < kSoundSeekSamples ? length : kSoundSeekSamples,
                      [&](const BYTE* data, DWORD n) {
                          for (DWORD i = 0; i < n && have < kSoundSeekSamples; ++i)
                              seek[have++] = data[i];
                          return true;
                      });
        skip = SeekSamplesToSkip(seek);
        offset += have;
        length -= have;
    }
    if (!source.Start(sound.format, skip))
        return nullptr;
    ReadFileRange(file, offset, length, [&](const BYTE* data, DWORD n) { return source.Feed(data, n); });
    source.Finish();
    decoded->nRate = source.Rate();
    decoded->nChannels = source.Channels();
    if (decoded->nRate == 0 || decoded->nChannels == 0 || decoded->samples.empty())
        return nullptr;
    decoded->samples.shrink_to_fit();
    return decoded;
}
