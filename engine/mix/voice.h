// One sound in the mix: an event sound as a StartSound started it, or a
// timeline's stream. The mixer asks each voice for its part of a stretch of
// time; a voice produces its samples as they are asked for, so nothing of a
// sound is held at 44.1 kHz beyond one stretch.
#pragma once

#include "timeline_player.h"

class CVoice {
public:
    virtual ~CVoice() = default;
    // Adds the voice's sound for [from, from + count) into mix (interleaved
    // stereo). false once it has nothing more to give, ever.
    virtual bool Mix(float* mix, SoundTime from, DWORD count) = 0;
    // The movie's last frame ends at end: no new loop starts from then on,
    // and a stream gets no more blocks.
    virtual void EndOfMovie(SoundTime end) = 0;
    // The time just after the last frame it has given.
    virtual SoundTime Reached() const = 0;
};
