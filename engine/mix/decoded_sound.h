// An event sound decoded whole, kept at its own rate and channels as 16-bit
// PCM: a player holds it so, and it is a quarter of 44.1 kHz float stereo
// or less.
#pragma once

#include "movie_model.h"
#include "raw_file.h"

#include <memory>
#include <vector>

struct SDecodedSound {
    DWORD nRate = 0;
    int nChannels = 0;
    std::vector<short> samples;  // interleaved
    DWORD Frames() const { return nChannels > 0 ? static_cast<DWORD>(samples.size() / nChannels) : 0; }
};

// Decodes a DefineSound's data from the file. MP3 sound skips its
// SeekSamples at the start. nullptr when its format does not decode or it
// gives no sample.
std::shared_ptr<const SDecodedSound> DecodeEventSound(CRawFile& file, const SSoundDefinition& sound);
