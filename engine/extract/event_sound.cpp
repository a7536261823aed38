#include "event_sound.h"

#include "sound_file.h"
#include "sound_source.h"

SEventSoundWritten WriteEventSound(const SDefineSound& sound, CTagBody& data, CSoundFile& file,
                                   CSoundSource& source)
{
    SEventSoundWritten result;
    const bool mp3 = sound.format.nFormat == kSoundMp3;
    DWORD skip = 0;
    if (mp3) {
        BYTE seek[kSoundSeekSamples] = {};
        data.Read(seek, kSoundSeekSamples);
        skip = SeekSamplesToSkip(seek);
    }
    const unsigned long long bytes = file.Bytes();
    const DWORD before = data.Left();
    if (mp3 && !file.TakesPcm()) {
        result.bWritten = file.WriteMp3(data);
    } else {
        result.bDecoded = true;
        source.Start(sound.format, skip);
        const bool fed = source.Feed(data);
        result.bWritten = source.Finish() && fed;
    }
    if (result.bWritten && file.Bytes() == bytes) {
        result.bSilent = true;
        result.reason = WhySilent(sound.format, before - data.Left());
    }
    return result;
}
