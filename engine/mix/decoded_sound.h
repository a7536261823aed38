// An event sound decoded whole, kept at its own rate and channels as 16-bit
// PCM: a player holds it so, and it is a quarter of 44.1 kHz float stereo
// or less. A sound longer than a limit is not held: it is decoded as it
// plays, by each voice that plays it.
#pragma once

#include "movie_model.h"
#include "raw_file.h"

#include <memory>
#include <vector>

struct SDecodedSound {
    DWORD nRate = 0;
    int nChannels = 0;
    std::vector<short> samples;  // interleaved; empty when decoded as it plays
    bool bDecodedAsItPlays = false;
    // Frames its tag declares, less those dropped at its start: about how
    // long a sound decoded as it plays lasts.
    DWORD nDeclaredFrames = 0;
    DWORD Frames() const { return nChannels > 0 ? static_cast<DWORD>(samples.size() / nChannels) : 0; }
};

// Where a DefineSound's sound data lies in the file, and the sample frames
// to drop at its start (an MP3 sound's SeekSamples, which stand before its
// frames).
struct SEventSoundData {
    DWORD nOffset = 0;
    DWORD nLength = 0;
    DWORD nSkip = 0;
};
SEventSoundData EventSoundData(CRawFile& file, const SSoundDefinition& sound);

// Decodes a DefineSound's data from the file. nullptr when its format does
// not decode or it gives no sample. A sound that decodes to more than
// maxBytes comes back without samples, to be decoded as it plays.
std::shared_ptr<const SDecodedSound> DecodeEventSound(CRawFile& file, const SSoundDefinition& sound,
                                                      size_t maxBytes = ~size_t(0));
