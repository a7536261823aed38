/*
 * Builds SWF tags as byte strings and renders a movie made of them into samples that a test can
 * look into. The integer helpers write little-endian, and the tag builders join their results with
 * the samples. Render writes the tags out as a movie in the scratch directory, reads it back with
 * CSwf, builds the model and has the mixer send its stereo samples to a sink in memory. The Track
 * it returns owns those samples and the report.
 */
#include "soundtrack_fixture.h"

#include "movie_model.h"
#include "swf.h"

#include <cmath>

namespace {

class Memory final : public IPcmSink {
public:
    bool OnPcm(const short* samples, DWORD frames) override
    {
        // One frame of the mix is a left and a right sample, so 2 * frames values arrive.
        pcm.insert(pcm.end(), samples, samples + 2 * frames);
        return true;
    }
    std::vector<short> pcm;
};

}  // namespace

Bytes U16(unsigned value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes U32(unsigned long value)
{
    return Concat({U16(value & 0xFFFF), U16(value >> 16)});
}

Bytes Pcm(short value, size_t frames, int channels)
{
    Bytes bytes;
    for (size_t i = 0; i < frames * channels; ++i) {
        const Bytes sample = U16(static_cast<std::uint16_t>(value));
        bytes.insert(bytes.end(), sample.begin(), sample.end());
    }
    return bytes;
}

Bytes Sound(unsigned id, short value, size_t frames, std::uint8_t format)
{
    // Only the stereo bit of format is looked at: Pcm writes 16-bit samples whatever the other
    // bits say.
    const int channels = (format & 1) != 0 ? 2 : 1;
    return Tag(kDefineSound, Concat({U16(id), {format}, U32(frames), Pcm(value, frames, channels)}), true);
}

Bytes Frame()
{
    return Tag(kShowFrame, {});
}

Bytes Place(unsigned depth, unsigned character)
{
    return Tag(26, Concat({{0x02}, U16(depth), U16(character)}));
}

Bytes Sprite(unsigned id, int frames, const Bytes& tags)
{
    return Tag(kDefineSprite, Concat({U16(id), U16(frames), tags, Tag(kEnd, {})}), true);
}

std::vector<std::pair<size_t, size_t>> Track::Runs() const
{
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < Frames(); ++i) {
        if (Left(i) == 0)
            continue;
        // A new run begins unless frame i directly follows the last one, so {0, 100} covers frames
        // 0 to 99.
        if (runs.empty() || runs.back().first + runs.back().second != i)
            runs.push_back({i, 0});
        ++runs.back().second;
    }
    return runs;
}

bool Track::LeftOutMentions(const std::string& text) const
{
    for (const std::string& what : report.leftOut) {
        if (what.find(text) != std::string::npos)
            return true;
    }
    return false;
}

Track SoundtrackTest::Render(const Bytes& tags, const std::string& rate, const SSoundtrackSettings& settings)
{
    MovieHeader header;
    header.rate = Hex(rate);
    CSwf swf;
    EXPECT_EQ(2, swf.ReadSwf(Put("movie.swf", PlainMovie(header, tags)).c_str()));
    SMovieModel model;
    EXPECT_TRUE(BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model));
    Memory memory;
    Track track;
    track.report = RenderSoundtrack(swf.m_file, model, static_cast<DWORD>(std::lround(swf.m_fFrameRate * 256)),
                                    memory, settings);
    track.pcm = std::move(memory.pcm);
    EXPECT_EQ(track.report.nSamples, track.Frames());
    return track;
}
