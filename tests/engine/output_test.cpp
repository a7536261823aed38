// The output seam: each writer's file as the decoders we did not write read
// it. WAV byte for byte; FLAC decoded by ffmpeg equal to the samples
// written; MP3 decoded by ffmpeg and by mpg123 starting and ending within a
// few samples of them, which only the Info frame's delay and padding allow.
#include "external_decoder.h"
#include "pcm_writer.h"
#include "scratch.h"

#include <cmath>
#include <cstdlib>

namespace {

Bytes U16(unsigned value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes U32(std::uint32_t value)
{
    return Concat({U16(value & 0xFFFF), U16(value >> 16)});
}

// Two tones and a rising sweep (under 1.5 kHz for 4 s, which every rate
// holds), so that a shift of one sample shows.
std::vector<short> Signal(DWORD rate, int channels, DWORD frames)
{
    std::vector<short> samples;
    double phase = 0;
    for (DWORD i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2 * 3.14159265358979 * (200 + 300 * t) / rate;
        samples.push_back(static_cast<short>(9000 * std::sin(phase) + 3000 * std::sin(2 * 3.14159265358979 * 330 * t)));
        if (channels == 2)
            samples.push_back(static_cast<short>(11000 * std::sin(2 * 3.14159265358979 * 523 * t)));
    }
    return samples;
}

// Written in uneven pieces, which cross the encoders' frame sizes.
void WriteFile(EAudioFormat format, const std::string& path, DWORD rate, int channels, const std::vector<short>& samples)
{
    std::unique_ptr<IPcmWriter> writer = MakePcmWriter(format);
    ASSERT_TRUE(writer->Open(path.c_str(), rate, channels)) << writer->GetError();
    const DWORD frames = static_cast<DWORD>(samples.size()) / static_cast<DWORD>(channels);
    static const DWORD kPieces[] = {1, 4607, 1000, 33333, 0, 4608};
    DWORD done = 0;
    for (size_t i = 0; done < frames; ++i) {
        const DWORD n = std::min(kPieces[i % 6], frames - done);
        ASSERT_TRUE(writer->Write(&samples[done * static_cast<DWORD>(channels)], n)) << writer->GetError();
        done += n;
    }
    ASSERT_TRUE(writer->Close()) << writer->GetError();
    EXPECT_EQ(writer->GetError(), "");
}

// The lag of got against want (one channel's samples, every channels-th),
// within +-limit, where they match best.
int Lag(const std::vector<short>& want, const std::vector<short>& got, int channels, int limit)
{
    int best = 0;
    double bestScore = -1e300;
    for (int lag = -limit; lag <= limit; ++lag) {
        double score = 0;
        for (size_t i = 20000; i < 40000; ++i) {
            const long j = static_cast<long>(i) + lag;
            if (j >= 0 && static_cast<size_t>(j) * channels < got.size() && i * channels < want.size())
                score += static_cast<double>(want[i * channels]) * got[static_cast<size_t>(j) * channels];
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

class OutputTest : public ScratchTest {};

TEST_F(OutputTest, WavHoldsTheSamplesBehindAHeaderWithTheirSizes)
{
    const std::vector<short> samples = Signal(22050, 2, 5000);
    WriteFile(EAudioFormat::kWav, "out.wav", 22050, 2, samples);
    Bytes expected = Concat({Text("RIFF"), U32(36 + 20000), Text("WAVEfmt "), U32(16), U16(1), U16(2), U32(22050),
                             U32(22050 * 4), U16(4), U16(16), Text("data"), U32(20000)});
    for (short s : samples)
        expected = Concat({expected, U16(static_cast<unsigned short>(s))});
    EXPECT_EQ(Slurp("out.wav"), expected);
}

TEST_F(OutputTest, FlacDecodesToTheSamplesWritten)
{
    if (!HasExternalDecoders())
        GTEST_SKIP() << "ffmpeg and mpg123 are not at hand";
    for (auto [rate, channels] : {std::pair<DWORD, int>{44100, 2}, {11025, 1}, {5512, 2}}) {
        SCOPED_TRACE(rate);
        const std::vector<short> samples = Signal(rate, channels, 3 * rate + 77);
        WriteFile(EAudioFormat::kFlac, "out.flac", rate, channels, samples);
        std::vector<short> decoded;
        ASSERT_TRUE(DecodeWithFfmpeg("out.flac", rate, channels, &decoded));
        EXPECT_TRUE(decoded == samples);
        // The final STREAMINFO: its 36-bit sample count and a digest.
        const Bytes file = Slurp("out.flac");
        ASSERT_GT(file.size(), 42u);
        const unsigned long long total = (static_cast<unsigned long long>(file[21] & 0x0F) << 32) |
                                         (file[22] << 24 | file[23] << 16 | file[24] << 8 | file[25]);
        EXPECT_EQ(total, samples.size() / static_cast<size_t>(channels));
        EXPECT_NE(Bytes(file.begin() + 26, file.begin() + 42), Bytes(16, 0));
    }
}

TEST_F(OutputTest, Mp3StartsAndEndsWithTheSamplesWritten)
{
    if (!HasExternalDecoders())
        GTEST_SKIP() << "ffmpeg and mpg123 are not at hand";
    // 5,512 Hz sound becomes 11,025 Hz MP3: twice the samples.
    for (auto [rate, channels, mp3Rate] :
         {std::tuple<DWORD, int, DWORD>{44100, 2, 44100}, {22050, 1, 22050}, {8000, 2, 8000}, {5512, 1, 11025}}) {
        SCOPED_TRACE(rate);
        const DWORD frames = 4 * rate + 123;
        const std::vector<short> samples = Signal(rate, channels, frames);
        WriteFile(EAudioFormat::kMp3, "out.mp3", rate, channels, samples);
        const std::vector<short> reference =
            rate == mp3Rate ? samples : Signal(mp3Rate, channels, static_cast<DWORD>(1ull * frames * mp3Rate / rate));
        for (bool mpg123 : {false, true}) {
            SCOPED_TRACE(mpg123 ? "mpg123" : "ffmpeg");
            std::vector<short> decoded;
            ASSERT_TRUE(mpg123 ? DecodeWithMpg123("out.mp3", &decoded)
                               : DecodeWithFfmpeg("out.mp3", mp3Rate, channels, &decoded));
            EXPECT_NEAR(static_cast<double>(decoded.size() / static_cast<size_t>(channels)),
                        static_cast<double>(reference.size() / static_cast<size_t>(channels)), 4);
            EXPECT_NEAR(Lag(reference, decoded, channels, 1200), 0, 2);
        }
    }
}

TEST_F(OutputTest, AFileThatCannotBeMadeIsNamedWithItsReason)
{
    for (EAudioFormat format : {EAudioFormat::kMp3, EAudioFormat::kWav, EAudioFormat::kFlac}) {
        std::unique_ptr<IPcmWriter> writer = MakePcmWriter(format);
        EXPECT_FALSE(writer->Open("missing/out", 44100, 2));
        EXPECT_NE(writer->GetError(), "");
        EXPECT_FALSE(writer->Write(nullptr, 0));
        EXPECT_FALSE(writer->Close());
        EXPECT_FALSE(Exists("missing"));
    }
}

}  // namespace
