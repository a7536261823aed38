/*
 * Writes one event sound into a sound file, either copying its MP3 data as it is or sending the
 * data through a source that decodes it. The two entry points differ in where the bytes come from,
 * a tag body or a range of the movie file; each takes the SeekSamples off MP3 data first and then
 * hands a drain function to the shared writer. The result tells whether writing succeeded, whether
 * the sound was decoded, and why nothing came out if the file did not grow.
 */
#include "event_sound.h"

#include "movie_model.h"
#include "sound_file.h"
#include "sound_source.h"

namespace {

// The sound's data after its SeekSamples, which say skip, handed piece by
// piece to drain's use(data, count), as far as it goes.
template <class Drain>
SEventSoundWritten WriteSoundData(const SSoundFormat& format, DWORD skip, Drain drain, CSoundFile& file,
                                  CSoundSource& source)
{
    SEventSoundWritten result;
    const unsigned long long bytes = file.Bytes();
    unsigned long long taken = 0;
    // Counts only the bytes of pieces that were accepted, and passes the answer on to the drain.
    auto take = [&](DWORD count, bool written) {
        if (written)
            taken += count;
        return written;
    };
    if (format.nFormat == kSoundMp3 && !file.TakesPcm()) {
        result.bWritten = drain([&](const BYTE* data, DWORD count) {
            return take(count, file.WriteMp3(data, count));
        });
    } else {
        result.bDecoded = true;
        source.Start(format, skip);
        const bool fed = drain([&](const BYTE* data, DWORD count) {
            return take(count, source.Feed(data, count));
        });
        // Finish stands first so that it runs even when feeding stopped early.
        result.bWritten = source.Finish() && fed;
    }
    // The file's size is compared with that at the start, so bytes it held before do not count as
    // sound.
    if (result.bWritten && file.Bytes() == bytes) {
        result.bSilent = true;
        result.reason = WhySilent(format, taken);
    }
    return result;
}

}  // namespace

SEventSoundWritten WriteEventSound(const SDefineSound& sound, CTagBody& data, CSoundFile& file,
                                   CSoundSource& source)
{
    // Stays zero for formats other than MP3, which carry no SeekSamples.
    BYTE seek[kSoundSeekSamples] = {};
    if (sound.format.nFormat == kSoundMp3)
        data.Read(seek, kSoundSeekSamples);
    return WriteSoundData(
        sound.format, SeekSamplesToSkip(seek), [&](auto use) { return data.Drain(use); }, file, source);
}

SEventSoundWritten WriteEventSound(const SSoundDefinition& sound, CRawFile& movie, CReadBuffer& buffer,
                                   CSoundFile& file, CSoundSource& source)
{
    BYTE seek[kSoundSeekSamples] = {};
    DWORD lead = 0;
    if (sound.format.nFormat == kSoundMp3) {
        // Capped at the sound's length, so that nLength - lead below cannot wrap; a 1-byte sound
        // leaves 0 bytes to drain.
        lead = sound.nLength < kSoundSeekSamples ? sound.nLength : kSoundSeekSamples;
        DWORD got = 0;
        ReadFileRange(movie, sound.nOffset, lead, buffer, [&](const BYTE* data, DWORD count) {
            for (DWORD i = 0; i < count && got < kSoundSeekSamples; ++i)
                seek[got++] = data[i];
            return true;
        });
    }
    return WriteSoundData(
        sound.format, SeekSamplesToSkip(seek),
        [&](auto use) { return ReadFileRange(movie, sound.nOffset + lead, sound.nLength - lead, buffer, use); },
        file, source);
}
