// The sound seams driven alone (MP3 frame headers, the LAME encoder, the
// libavcodec decoder) and the extractor's handling of formats: MP3 passed
// through, other formats encoded at the rate and channels of the file they
// join. The sound itself is compared with ffmpeg's in tests/cli/sound_test.py.
#include "mp3_encoder.h"
#include "mp3_frame_header.h"
#include "scratch.h"
#include "sound_decoder.h"
#include "swf.h"
#include "tone.h"

#include <cmath>
#include <set>

namespace {

struct SFrames {
    std::set<DWORD> rates;
    std::set<int> channels;
    std::set<DWORD> lengths;  // frame lengths less padding: one bitrate
    size_t count = 0;
    bool whole = true;  // nothing but frames, back to back
};

SFrames Frames(const Bytes& mp3, size_t from = 0)
{
    SFrames frames;
    SMp3FrameHeader header;
    size_t at = from;
    while (at + 4 <= mp3.size() && ReadMp3FrameHeader(&mp3[at], &header)) {
        frames.rates.insert(header.nRate);
        frames.channels.insert(header.nChannels);
        frames.lengths.insert(header.nLength - ((mp3[at + 2] >> 1) & 1));
        ++frames.count;
        at += header.nLength;
    }
    frames.whole = at == mp3.size();
    return frames;
}

bool HasVbrTag(const Bytes& mp3)
{
    for (const char* tag : {"Xing", "Info"}) {
        const Bytes text = Text(tag);
        if (std::search(mp3.begin(), mp3.end(), text.begin(), text.end()) != mp3.end())
            return true;
    }
    return false;
}

Bytes LittleEndian(const std::vector<short>& samples)
{
    Bytes bytes;
    for (short s : samples) {
        bytes.push_back(static_cast<std::uint8_t>(s));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned short>(s) >> 8));
    }
    return bytes;
}

TEST(Mp3FrameHeaderTest, ReadsLayerThreeHeadersOnly)
{
    const struct {
        const char* bytes;
        BOOL valid;
        DWORD rate;
        int channels;
        DWORD length;
    } cases[] = {
        {"FF FB 90 64", TRUE, 44100, 2, 417},   // MPEG-1, 128 kbit/s, joint stereo
        {"FF FB 92 C4", TRUE, 44100, 1, 418},   // padded, mono
        {"FF F3 48 C4", TRUE, 16000, 1, 144},   // MPEG-2, 32 kbit/s
        {"FF E3 10 C4", TRUE, 11025, 1, 52},    // MPEG-2.5, 8 kbit/s
        {"FF FD 90 64", FALSE, 0, 0, 0},        // layer II
        {"FF EB 90 64", FALSE, 0, 0, 0},        // reserved version
        {"FF FB F0 64", FALSE, 0, 0, 0},        // bad bitrate
        {"FF FB 00 64", FALSE, 0, 0, 0},        // free format: no length to go by
        {"FF FB 9C 64", FALSE, 0, 0, 0},        // reserved rate
        {"FE FB 90 64", FALSE, 0, 0, 0},        // no sync
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        SMp3FrameHeader header = {};
        EXPECT_EQ(ReadMp3FrameHeader(Hex(c.bytes).data(), &header), c.valid);
        if (c.valid) {
            EXPECT_EQ(header.nRate, c.rate);
            EXPECT_EQ(header.nChannels, c.channels);
            EXPECT_EQ(header.nLength, c.length);
        }
    }
}

TEST(Mp3EncoderTest, WritesConstantBitrateFramesAtTheRateAndChannelsAsked)
{
    const struct {
        DWORD inRate;
        int inChannels;
        DWORD outRate;
        int outChannels;
    } cases[] = {
        {22050, 1, 22050, 1}, {44100, 2, 44100, 2}, {44100, 2, 22050, 1},  // resampled and mixed down
        {11025, 1, 44100, 2},                                            // doubled to stereo
        {5512, 1, 11025, 1}, {8000, 1, 8000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inRate) + "/" + std::to_string(c.inChannels) + " -> " + std::to_string(c.outRate) +
                     "/" + std::to_string(c.outChannels));
        const DWORD seconds = 2;
        const Bytes mp3 = Encode(c.inRate, c.inChannels, c.outRate, c.outChannels, c.inRate * seconds);
        const SFrames frames = Frames(mp3);
        EXPECT_TRUE(frames.whole);
        EXPECT_EQ(frames.rates, std::set<DWORD>{c.outRate});
        EXPECT_EQ(frames.channels, std::set<int>{c.outChannels});
        EXPECT_EQ(frames.lengths.size(), 1u);
        EXPECT_FALSE(HasVbrTag(mp3));
        // Every sample, the encoder's delay and at most a frame of padding.
        const double perFrame = c.outRate >= 32000 ? 1152 : 576;
        const double samples = frames.count * perFrame;
        EXPECT_GE(samples, c.outRate * seconds + 1105.0);
        EXPECT_LE(samples, c.outRate * seconds + 1105.0 + 2 * perFrame);
    }
}

class CollectPcm final : public IPcmSink {
public:
    bool OnPcm(const short* samples, DWORD frames) override
    {
        m_samples.insert(m_samples.end(), samples, samples + frames * m_nChannels);
        return true;
    }
    int m_nChannels = 1;
    std::vector<short> m_samples;
};

TEST(SoundDecoderTest, DecodesEachFormatAtItsRateAndChannels)
{
    const struct {
        BYTE formatByte;
        bool opens;
        DWORD rate;
        int channels;
    } cases[] = {
        {0x3F, true, 44100, 2},   // PCM little-endian, 16-bit stereo
        {0x08, true, 22050, 1},   // "native-endian" 8-bit
        {0x1E, true, 44100, 1},   // ADPCM
        {0x4A, true, 16000, 1},   // Nellymoser 16 kHz, whatever the rate field says
        {0x5A, true, 8000, 1},    // Nellymoser 8 kHz
        {0x6B, true, 22050, 1},   // Nellymoser at the rate field's rate; mono only
        {0x76, true, 8000, 1},    // A-law
        {0x86, true, 8000, 1},    // mu-law
        {0xB6, true, 16000, 1},   // Speex
        {0x2E, true, 44100, 1},   // MP3, decoded for WAV and FLAC files
        {0xF2, false, 0, 0},      // unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.formatByte));
        CSoundDecoder decoder;
        EXPECT_EQ(decoder.Open(ParseSoundFormat(c.formatByte)) != FALSE, c.opens);
        EXPECT_EQ(decoder.Rate(), c.rate);
        EXPECT_EQ(decoder.Channels(), c.channels);
    }

    // The sample values: 16-bit little-endian, 8-bit unsigned, A-law.
    const struct {
        BYTE formatByte;
        const char* bytes;
        std::vector<short> samples;
    } values[] = {
        {0x3E, "01 80 FF 7F 00 00", {-32767, 32767, 0}},
        {0x02, "01 80 FF 7F 00 00", {-32767, 32767, 0}},  // format 0 read little-endian too
        {0x08, "00 80 FF", {-32768, 0, 32512}},
        {0x70, "D5 55", {8, -8}},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.bytes);
        CSoundDecoder decoder;
        ASSERT_TRUE(decoder.Open(ParseSoundFormat(v.formatByte)));
        CollectPcm pcm;
        EXPECT_TRUE(decoder.Decode(Hex(v.bytes).data(), static_cast<DWORD>(Hex(v.bytes).size()), pcm));
        EXPECT_EQ(pcm.m_samples, v.samples);
    }
}

class SoundExtractTest : public ScratchTest {
protected:
    int Extract(const Bytes& tags)
    {
        CSwf swf;
        swf.ReadSwf(Put("movie.swf", PlainMovie({}, tags)).c_str());
        return swf.ParseSoundData2Mp3("out.mp3");
    }
};

Bytes Sound(std::uint16_t id, BYTE formatByte, std::uint32_t samples, const Bytes& data)
{
    return Tag(kDefineSound, Concat({{static_cast<std::uint8_t>(id), 0, formatByte},
                                     {static_cast<std::uint8_t>(samples), static_cast<std::uint8_t>(samples >> 8),
                                      static_cast<std::uint8_t>(samples >> 16), static_cast<std::uint8_t>(samples >> 24)},
                                     data}));
}

TEST_F(SoundExtractTest, DecodedSoundJoinsTheMp3OfItsFileAtTheFilesRateAndChannels)
{
    // An MP3 sound at 44.1 kHz stereo, then 16-bit PCM at 22 kHz mono, then
    // the MP3 again: the MP3 stays byte for byte, the PCM becomes frames of
    // the file's rate and channels between them.
    const Bytes mp3 = Encode(44100, 2, 44100, 2, 4410);
    const Bytes pcm = LittleEndian(Tone(22050, 1, 22050));
    const Bytes tags = Concat({Sound(1, 0x2F, 4410, Concat({Hex("00 00"), mp3})), Sound(2, 0x3A, 22050, pcm),
                               Sound(3, 0x2F, 4410, Concat({Hex("00 00"), mp3}))});
    ASSERT_EQ(Extract(tags), 1);
    const Bytes out = Slurp("out.mp3");
    ASSERT_GT(out.size(), 2 * mp3.size());
    EXPECT_TRUE(std::equal(mp3.begin(), mp3.end(), out.begin()));
    EXPECT_TRUE(std::equal(mp3.begin(), mp3.end(), out.end() - static_cast<long>(mp3.size())));
    const SFrames frames = Frames(out);
    EXPECT_TRUE(frames.whole);
    EXPECT_EQ(frames.rates, std::set<DWORD>{44100});
    EXPECT_EQ(frames.channels, std::set<int>{2});

    // Alone, the same PCM keeps its own rate and channels.
    fs::remove("out.mp3");
    ASSERT_EQ(Extract(Sound(2, 0x3A, 22050, pcm)), 1);
    const SFrames alone = Frames(Slurp("out.mp3"));
    EXPECT_TRUE(alone.whole);
    EXPECT_EQ(alone.rates, std::set<DWORD>{22050});
    EXPECT_EQ(alone.channels, std::set<int>{1});
}

TEST_F(SoundExtractTest, StreamBlocksFollowTheLastHeadBeforeThem)
{
    const Bytes pcm = LittleEndian(Tone(11025, 2, 11025));
    const Bytes half1(pcm.begin(), pcm.begin() + static_cast<long>(pcm.size() / 2));
    const Bytes half2(pcm.begin() + static_cast<long>(pcm.size() / 2), pcm.end());
    const Bytes mp3Block = StreamBlock(Encode(22050, 1, 22050, 1, 2205));
    const struct {
        const char* name;
        Bytes tags;
        DWORD rate;
        int channels;
        bool startsWithMp3;
    } cases[] = {
        {"PCM head: the blocks are decoded as one stream",
         Concat({Tag(kSoundStreamHead, Hex("00 37 00 00")), Tag(kSoundStreamBlock, half1), Tag(kShowFrame, {}),
                 Tag(kSoundStreamBlock, half2)}),
         11025, 2, false},
        {"no head: blocks are MP3 as they stand, and decoded PCM joins them",
         Concat({Tag(kSoundStreamBlock, mp3Block), Tag(kSoundStreamHead, Hex("00 37 00 00")),
                 Tag(kSoundStreamBlock, half1)}),
         22050, 1, true},
        {"an MP3 head after a PCM one",
         Concat({Tag(kSoundStreamHead, Hex("00 37 00 00")), Tag(kSoundStreamHead, Hex("00 2A 00 00")),
                 Tag(kSoundStreamBlock, mp3Block)}),
         22050, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Extract(c.tags), 1);
        const Bytes out = Slurp("out.mp3");
        const SFrames frames = Frames(out);
        EXPECT_TRUE(frames.whole);
        EXPECT_EQ(frames.rates, std::set<DWORD>{c.rate});
        EXPECT_EQ(frames.channels, std::set<int>{c.channels});
        EXPECT_EQ(std::equal(mp3Block.begin() + 4, mp3Block.end(), out.begin()), c.startsWithMp3);
    }
}

TEST_F(SoundExtractTest, SoundThatDoesNotDecodeGivesNoGarbage)
{
    // Speex bits that measure no frame, a Nellymoser sound shorter than a
    // block, a format nothing decodes: no file, and each sound says why.
    const Bytes tags = Concat({Sound(1, 0xB6, 320, Repeat(0xFF, 300)), Sound(2, 0x6A, 256, Repeat(0x11, 63)),
                               Sound(3, 0xF0, 10, Repeat(0x22, 40))});
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("movie.swf", PlainMovie({}, tags)).c_str()), 2);
    EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 0);
    EXPECT_FALSE(Exists("out.mp3"));
    EXPECT_FALSE(Exists("out_event.mp3"));
    std::vector<std::string> silent;
    for (const SSilentSound& sound : swf.GetSilentSounds())
        silent.push_back(DescribeSilentSound(sound));
    EXPECT_EQ(silent, (std::vector<std::string>{"event sound 1 gave no sound: its data decodes to no sound",
                                                "event sound 2 gave no sound: its data decodes to no sound",
                                                "event sound 3 gave no sound: its format is not one Flash defines"}));
}

}  // namespace
