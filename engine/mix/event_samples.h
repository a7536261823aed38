// The samples of an event sound as one voice takes them, part by part: from
// the sound decoded whole and shared by every voice that plays it, or, for a
// sound too long to hold, decoded by this voice alone as it plays, so that
// memory does not grow with the sound's length.
#pragma once

#include "decoded_sound.h"
#include "pcm_queue.h"
#include "sound_source.h"

#include <memory>

class CEventSamples {
public:
    virtual ~CEventSamples() = default;
    // The sound's length in its own frames; kUnknownFrames for one decoded
    // as it plays, which ends where its data ends.
    virtual DWORD Frames() const = 0;
    // Goes to frame at of the sound.
    virtual void Restart(DWORD at) = 0;
    // Up to want frames from where the last call ended, interleaved in the
    // sound's channels; *got fewer only at the sound's end. Valid until the
    // next call.
    virtual const short* Next(DWORD want, DWORD* got) = 0;
};

constexpr DWORD kUnknownFrames = 0xFFFFFFFF;

// The samples of sound, as DecodedSounds gave it: its own samples when it
// was decoded whole, else a decoder of its data in file.
std::unique_ptr<CEventSamples> MakeEventSamples(CRawFile& file, const SSoundDefinition& definition,
                                                std::shared_ptr<const SDecodedSound> sound);
