// Event sounds are decoded whole at their first start and kept.
#include "decoded_sound.h"

#include "file_range.h"
#include "sound_source.h"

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
    if (!source.Start(sound.format))
        return nullptr;
    const bool mp3 = sound.format.nFormat == kSoundMp3;
    int seekSamples = 0;
    BYTE seek[2];
    DWORD seekHave = 0;
    ReadFileRange(file, sound.nOffset, sound.nLength, [&](const BYTE* data, DWORD n) {
        // SeekSamples (SI16) stands before an MP3 sound's frames.
        while (mp3 && seekHave < 2 && n > 0) {
            seek[seekHave++] = *data++;
            --n;
            if (seekHave == 2)
                seekSamples = static_cast<short>(seek[0] | (seek[1] << 8));
        }
        return source.Feed(data, n);
    });
    source.Finish();
    decoded->nRate = source.Rate();
    decoded->nChannels = source.Channels();
    if (decoded->nRate == 0 || decoded->nChannels == 0)
        return nullptr;
    const DWORD skip = seekSamples > 0 ? static_cast<DWORD>(seekSamples) : 0;
    if (skip >= decoded->Frames())
        return nullptr;
    decoded->samples.erase(decoded->samples.begin(), decoded->samples.begin() + skip * decoded->nChannels);
    decoded->samples.shrink_to_fit();
    return decoded;
}
