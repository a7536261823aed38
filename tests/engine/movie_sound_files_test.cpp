// A movie's sounds in files of their own: which sound goes to which file,
// the names asked of the caller in the movie's order, and each sound of the
// model listed with its file or why it gave nothing.
#include "movie_files.h"
#include "movie_model.h"
#include "movie_sound_files.h"
#include "progress_recorder.h"
#include "scratch.h"
#include "swf.h"

#include <algorithm>

#include <string>
#include <vector>

namespace {

const Bytes kA = Text("AAAA-frame");
const Bytes kB = Text("BB-frame");
const Bytes kC = Text("C-frame");

// Names files as the caller of the engine would, and keeps what it was asked.
class CRecordingNames final : public ISoundFileNames {
public:
    std::string ClipFile(WORD clipId) override
    {
        const std::string ask = "clip " + std::to_string(clipId);
        const bool again = std::find(asked.begin(), asked.end(), ask) != asked.end();
        asked.push_back(ask);
        return "movie_clip" + std::to_string(clipId) + (again ? "_2" : "") + ".mp3";
    }
    std::string SoundFile(const SSoundItem& sound) override
    {
        asked.push_back("sound " + std::to_string(sound.nId));
        return "movie_" + (sound.bExported ? sound.exportName : "sound" + std::to_string(sound.nId)) + ".mp3";
    }
    std::vector<std::string> asked;
};

// The movie's own stream, a clip's stream, an exported sound, a sound with a
// bare head.
Bytes Movie()
{
    const Bytes clip = Concat({Hex("07 00 01 00"), Tag(kSoundStreamBlock, StreamBlock(kB)), Tag(kShowFrame, {}),
                               Tag(kEnd, {})});
    const int kExportAssets = 56;
    return PlainMovie({}, Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kDefineSprite, clip),
                                  Tag(kDefineSound, DefineSound(1, kC)), Tag(kDefineSound, Hex("02 00 2E 80 04 00 00")),
                                  Tag(kExportAssets, Concat({Hex("01 00 01 00"), Text("theme"), Hex("00")})),
                                  Tag(kShowFrame, {})}));
}

class MovieSoundFilesTest : public ScratchTest {
protected:
    SMovieSounds Write(bool each, bool sprites, const Bytes& movie = Movie())
    {
        CSwf swf;
        EXPECT_EQ(swf.ReadSwf(Put("movie.swf", movie).c_str()), 2);
        SMovieModel model;
        EXPECT_TRUE(BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model));
        SMovieSoundFiles files;
        files.choices.bEach = each;
        files.choices.bSprites = sprites;
        files.stem = "movie";
        files.pNames = &names;
        return WriteMovieSounds(swf, model, files);
    }

    CRecordingNames names;
};

std::vector<std::string> FilesOf(const SMovieSounds& sounds)
{
    std::vector<std::string> files;
    for (const SMovieSound& sound : sounds.sounds)
        files.push_back(sound.file);
    return files;
}

TEST_F(MovieSoundFilesTest, EachSoundAndClipInAFileOfItsOwn)
{
    const SMovieSounds sounds = Write(true, true);
    EXPECT_EQ(sounds.failure.kind, SwfFailure::kNone);
    EXPECT_EQ(names.asked, (std::vector<std::string>{"clip 7", "sound 1", "sound 2"}));
    EXPECT_EQ(sounds.written, (std::vector<std::string>{"movie.mp3", "movie_clip7.mp3", "movie_theme.mp3"}));
    EXPECT_EQ(FilesOf(sounds), (std::vector<std::string>{"movie.mp3", "movie_clip7.mp3", "movie_theme.mp3", ""}));
    EXPECT_EQ(Slurp("movie.mp3"), kA);
    EXPECT_EQ(Slurp("movie_clip7.mp3"), kB);
    EXPECT_EQ(Slurp("movie_theme.mp3"), kC);
    EXPECT_FALSE(Exists("movie_sound2.mp3"));

    // The inventory's order: the sounds as the movie holds them, the movie's
    // own stream first; only the bare sound gave nothing.
    ASSERT_EQ(sounds.sounds.size(), 4u);
    const SMovieSound& bare = sounds.sounds[3];
    EXPECT_EQ(bare.item.kind, SSoundItem::kEvent);
    EXPECT_TRUE(bare.bSilent);
    EXPECT_EQ(DescribeSilentSound(bare.Silent()), "event sound 2 gave no sound: it holds no sound data");
    EXPECT_EQ(sounds.sounds[2].item.exportName, "theme");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(sounds.sounds[i].bSilent) << i;
}

TEST_F(MovieSoundFilesTest, WithoutEachTheEventSoundsShareOneFileAndClipsAreLeft)
{
    const SMovieSounds sounds = Write(false, false);
    EXPECT_TRUE(names.asked.empty());
    EXPECT_EQ(sounds.written, (std::vector<std::string>{"movie.mp3", "movie_event.mp3"}));
    EXPECT_EQ(FilesOf(sounds), (std::vector<std::string>{"movie.mp3", "", "movie_event.mp3", ""}));
    EXPECT_EQ(Slurp("movie_event.mp3"), kC);
    EXPECT_EQ(Files(), (std::vector<std::string>{"movie.mp3", "movie.swf", "movie_event.mp3"}));
}

// The files follow the tags as the movie holds them: a clip's block before
// its first head is MP3, whatever that head says (the model plays the head
// from the first block on), a second DefineSprite of an id has its stream
// in a file of its own, and a DefineSound cut short before its id is listed
// as such without holding up the sounds after it.
TEST_F(MovieSoundFilesTest, FilesFollowTheTagsInTheMoviesOrder)
{
    const Bytes pcmHead = Tag(kSoundStreamHead, Hex("00 36 01 00"));  // 16-bit PCM, 11 kHz, mono
    const Bytes clip = Concat({Hex("07 00 01 00"), Tag(kSoundStreamBlock, StreamBlock(kB)), pcmHead,
                               Tag(kShowFrame, {}), Tag(kEnd, {})});
    const Bytes sameId = Concat({Hex("07 00 01 00"), Tag(kSoundStreamBlock, StreamBlock(kC)), Tag(kEnd, {})});
    const Bytes movie = PlainMovie({}, Concat({Tag(kDefineSprite, clip), Tag(kSoundStreamBlock, StreamBlock(kA)),
                                               Tag(kDefineSprite, sameId), Tag(kDefineSound, Hex("03")),
                                               Tag(kDefineSound, DefineSound(3, kC)), Tag(kShowFrame, {})}));
    const SMovieSounds sounds = Write(true, true, movie);
    EXPECT_EQ(sounds.failure.kind, SwfFailure::kNone);
    EXPECT_EQ(names.asked, (std::vector<std::string>{"clip 7", "clip 7", "sound 3"}));
    EXPECT_EQ(sounds.written,
              (std::vector<std::string>{"movie.mp3", "movie_clip7.mp3", "movie_clip7_2.mp3", "movie_sound3.mp3"}));
    EXPECT_EQ(FilesOf(sounds), (std::vector<std::string>{"movie_clip7.mp3", "movie.mp3", "movie_clip7_2.mp3", "",
                                                         "movie_sound3.mp3"}));
    EXPECT_EQ(Slurp("movie_clip7.mp3"), kB);
    EXPECT_EQ(Slurp("movie.mp3"), kA);
    EXPECT_EQ(Slurp("movie_clip7_2.mp3"), kC);
    EXPECT_EQ(Slurp("movie_sound3.mp3"), kC);
    ASSERT_EQ(sounds.sounds.size(), 5u);
    EXPECT_TRUE(sounds.sounds[3].bSilent);
    EXPECT_EQ(sounds.sounds[3].reason, SSilentSound::kCutHead);
}

// Every choice at once: the files of the clips and the sounds under the
// names of the console converter, put in place together, and one progress
// from 0 to 100 over the three steps (the soundtrack, the walk, the sounds
// each alone), never going back.
TEST_F(MovieSoundFilesTest, AllOfAMoviesFilesWithOneProgressOverTheWholeWork)
{
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("movie.swf", Movie()).c_str()), 2);
    ProgressRecorder progress;
    SMovieFilesJob job;
    job.choices.bSprites = job.choices.bEach = job.choices.bSoundtrack = true;
    job.stem = "movie";
    job.progressWindow = progress.Window();
    const SMovieFiles files = WriteMovieFiles(swf, job);
    EXPECT_EQ(files.failure, "");
    // What the decoders make of the fake MP3 frames decides whether a
    // soundtrack is written; it comes first when it is.
    std::vector<std::string> placed = files.files;
    if (!placed.empty() && placed[0] == "movie_soundtrack.mp3")
        placed.erase(placed.begin());
    EXPECT_EQ(placed, (std::vector<std::string>{"movie_clip7.mp3", "movie_theme.mp3"}));
    std::vector<std::string> onDisk = files.files;
    onDisk.push_back("movie.swf");
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(Files(), onDisk) << "a file not put in place";
    ASSERT_EQ(files.silent.size(), 1u);
    EXPECT_EQ(DescribeSilentSound(files.silent[0]), "event sound 2 gave no sound: it holds no sound data");

    const std::vector<long long> values = progress.Values();
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(std::adjacent_find(values.begin(), values.end()) == values.end()) << "a value sent twice";
    // The soundtrack's step ends at a third, the walk's at two thirds.
    EXPECT_NE(std::find(values.begin(), values.end(), 33), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), 66), values.end());
}

}  // namespace
