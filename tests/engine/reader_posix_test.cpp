// Reader cases that only Linux can set up: where the temporary copy goes when
// the current directory cannot take it (the tests may run as root, so such a
// folder is made by other means than permissions), and the message box.
#include "scratch.h"
#include "swf.h"
#include "temp_folder.h"

#include <memory>
#include <unistd.h>

namespace {

class TempFallbackTest : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        fs::create_directory("tmpdir");
        m_temp.reset(new TempFolderOverride((m_dir / "tmpdir").string()));
        m_movie = Put("packed.swf", Compress(PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Text("mp3"))))));
    }
    void TearDown() override
    {
        m_temp.reset();
        ScratchTest::TearDown();
    }
    // Reads and extracts the movie; the copy must be in tmpdir meanwhile and
    // gone afterwards.
    void ExpectCopyInTempFolder()
    {
        {
            CSwf swf;
            ASSERT_EQ(swf.ReadSwf(m_movie.c_str()), 2);
            EXPECT_EQ(std::string(swf.m_szPath), m_movie);
            EXPECT_TRUE(Exists((m_dir / "tmpdir" / "tmp.swf").string()));
            EXPECT_EQ(swf.ParseSoundData2Mp3((m_dir / "out.mp3").c_str()), 1);
        }
        EXPECT_TRUE(fs::is_empty(m_dir / "tmpdir"));
        EXPECT_EQ(Slurp((m_dir / "out.mp3").string()), Text("mp3"));
    }

    std::unique_ptr<TempFolderOverride> m_temp;
    std::string m_movie;
};

TEST_F(TempFallbackTest, CurrentDirectoryRemoved)
{
    fs::create_directory("gone");
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((m_dir / "gone").c_str()), 0);
    ExpectCopyInTempFolder();
}

// No fallback for a long path: a current directory longer than MAX_PATH
// bytes takes the copy as any other.
TEST_F(TempFallbackTest, CurrentDirectoryOfAnyLengthTakesTheCopy)
{
    fs::path deep = m_dir;
    while (deep.string().size() < 600)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    fs::current_path(deep);
    {
        CSwf swf;
        ASSERT_EQ(swf.ReadSwf(m_movie.c_str()), 2);
        EXPECT_TRUE(Exists((deep / "tmp.swf").string()));
        EXPECT_TRUE(fs::is_empty(m_dir / "tmpdir"));
    }
    EXPECT_FALSE(Exists((deep / "tmp.swf").string()));
}

TEST_F(TempFallbackTest, NoFolderCanTakeTheCopy)
{
    fs::create_directory("gone");
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((m_dir / "gone").c_str()), 0);
    const TempFolderOverride missing((m_dir / "missing").string());
    CSwf swf;
    EXPECT_EQ(swf.ReadSwf(m_movie.c_str()), 0);
    EXPECT_EQ(swf.m_file.m_hFile, INVALID_HANDLE_VALUE);
}

// On Linux the message box is a line on standard error; on Windows it
// would stop the test.
class MessageBoxTest : public ScratchTest {};

TEST_F(MessageBoxTest, MissingSourceOfDeCompressSwfIsReported)
{
    CSwf swf;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(swf.DeCompressSwf("dest.swf", "missing.swf"), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a,open\n");
    EXPECT_FALSE(Exists("dest.swf"));
}

}  // namespace
