// Writes that fail: a real full disk (a small tmpfs, when the tests may
// mount one) and the device that is always full.
#include "pcm_writer.h"
#include "scratch.h"
#include "swf.h"

#include <sys/mount.h>

namespace {

const Bytes kSound = Repeat('s', 300 * 1024);

class FullDiskTest : public ScratchTest {
protected:
    void TearDown() override
    {
        if (m_bMounted)
            umount2((m_dir / "small").c_str(), MNT_DETACH);
        ScratchTest::TearDown();
    }

    bool m_bMounted = false;
};

TEST_F(FullDiskTest, TheWalkStopsAndTheFailureIsKept)
{
    fs::create_directory("small");
    m_bMounted = mount("tmpfs", (m_dir / "small").c_str(), "tmpfs", 0, "size=128k") == 0;
    if (!m_bMounted)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Stream sound larger than the disk, then an event sound after it that
    // must never be reached.
    const std::string movie = Put("movie.swf", PlainMovie({}, Concat({Tag(kSoundStreamBlock, StreamBlock(kSound)),
                                                                         Tag(kDefineSound, DefineSound(1, Text("ev")))})));
    for (const Bytes& bytes : {Slurp(movie), Compress(Slurp(movie))}) {
        Put("movie.swf", bytes);
        fs::remove("small/out.mp3");
        CSwf swf;
        ASSERT_EQ(swf.ReadSwf(movie.c_str()), 2);
        EXPECT_EQ(swf.ParseSoundData2Mp3("small/out.mp3"), 0);
        EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kWriteOutput);
        EXPECT_EQ(swf.GetFailure().path, "small/out.mp3");
        EXPECT_EQ(swf.GetFailure().error, static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_EQ(DescribeSwfFailure(swf.GetFailure()), "Cannot write small/out.mp3: No space left on device.");
        // What was written stays: a part of the sound, as it was.
        const Bytes written = Slurp("small/out.mp3");
        EXPECT_GT(written.size(), 0u);
        EXPECT_LT(written.size(), kSound.size());
        EXPECT_EQ(written, Bytes(kSound.begin(), kSound.begin() + static_cast<std::ptrdiff_t>(written.size())));
        EXPECT_FALSE(Exists("small/out_event.mp3"));
    }
}

TEST_F(FullDiskTest, LastBufferedBytesThatCannotBeWrittenFailTheCall)
{
    // Less than one buffer: nothing reaches the device before the end.
    const std::string movie = Put("movie.swf", PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Text("small")))));
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(movie.c_str()), 2);
    EXPECT_EQ(swf.ParseSoundData2Mp3("/dev/full"), 0);
    EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kWriteOutput);
    EXPECT_EQ(swf.GetFailure().error, static_cast<DWORD>(ERROR_DISK_FULL));
}

TEST_F(FullDiskTest, EveryWriterReportsTheFullDisk)
{
    const std::vector<short> silence(2 * 100000);
    for (EAudioFormat format : {EAudioFormat::kMp3, EAudioFormat::kWav, EAudioFormat::kFlac}) {
        std::unique_ptr<IPcmWriter> writer = MakePcmWriter(format);
        ASSERT_TRUE(writer->Open("/dev/full", 44100, 2));
        const bool written = writer->Write(silence.data(), 100000);
        EXPECT_FALSE(writer->Close() && written);
        EXPECT_EQ(writer->GetError(), "No space left on device.");
        EXPECT_FALSE(writer->Write(silence.data(), 1));
    }
}

}  // namespace
