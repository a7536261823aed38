// What the soundtrack tests share: sound tags of uncompressed PCM of
// constant values, so that where each sound plays, how long and how loud
// can be read off the mix sample by sample, the timeline's tags, and a
// fixture that renders a movie's soundtrack into memory.
#pragma once

#include "scratch.h"
#include "soundtrack.h"

#include <functional>
#include <utility>

Bytes U16(unsigned value);
Bytes U32(unsigned long value);

// Format byte of 16-bit little-endian PCM: 44.1 kHz mono unless told.
constexpr std::uint8_t kPcm44Mono = 0x3E;
constexpr std::uint8_t kPcm44Stereo = 0x3F;
constexpr std::uint8_t kPcm22Mono = 0x3A;

Bytes Pcm(short value, size_t frames, int channels = 1);
// DefineSound of frames sample frames of value.
Bytes Sound(unsigned id, short value, size_t frames, std::uint8_t format = kPcm44Mono);
Bytes Frame();
// PlaceObject2 of a new character at depth.
Bytes Place(unsigned depth, unsigned character);
Bytes Sprite(unsigned id, int frames, const Bytes& tags);

// Frame times at 12 frames a second.
constexpr unsigned long kFrame = 3675;

using Runs = std::vector<std::pair<size_t, size_t>>;

struct Track {
    std::vector<short> pcm;  // interleaved stereo
    SSoundtrackReport report;
    size_t Frames() const { return pcm.size() / 2; }
    short Left(size_t at) const { return at < Frames() ? pcm[2 * at] : 0; }
    short Right(size_t at) const { return at < Frames() ? pcm[2 * at + 1] : 0; }
    // The runs of frames whose left channel is not silent: {start, length}.
    std::vector<std::pair<size_t, size_t>> Runs() const;
    bool LeftOutMentions(const std::string& text) const;
};

class SoundtrackTest : public ScratchTest {
protected:
    // The soundtrack of a plain movie of the tags, at the rate given.
    Track Render(const Bytes& tags, const std::string& rate = "00 0C",
                 const SSoundtrackSettings& settings = SSoundtrackSettings());
};
