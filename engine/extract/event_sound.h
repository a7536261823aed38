// One DefineSound written into a sound file, as every conversion writes it:
// MP3 into an MP3 file byte for byte after its SeekSamples; any other sound,
// and MP3 into a WAV or FLAC file, decoded through the file's source, MP3
// less the sample frames its SeekSamples names.
#pragma once

#include "file_range.h"
#include "silent_sound.h"
#include "tag_walk.h"

class CSoundFile;
class CSoundSource;
struct SSoundDefinition;

struct SEventSoundWritten {
    bool bWritten = true;   // false: the file could not be created or written
    bool bDecoded = false;  // it went through the source, whose rate and frames are its own
    bool bSilent = false;   // nothing of it reached the file, for reason
    SSilentSound::Reason reason = SSilentSound::kNoData;
};

// data is the sound's body after its first 7 bytes, of a head that is
// whole; source writes into file.
SEventSoundWritten WriteEventSound(const SDefineSound& sound, CTagBody& data, CSoundFile& file,
                                   CSoundSource& source);
// The same of a sound of the model, its data read from movie through buffer.
SEventSoundWritten WriteEventSound(const SSoundDefinition& sound, CRawFile& movie, CReadBuffer& buffer,
                                   CSoundFile& file, CSoundSource& source);
