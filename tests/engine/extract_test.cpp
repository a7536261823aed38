// The extractor: which tags become which file, progress, and bodies whose
// lengths do not match the file.
#include "progress_recorder.h"
#include "scratch.h"
#include "swf.h"

#include <cstdint>
#include <iterator>

namespace {

// The three differ in their letters and in their lengths (10, 8 and 7 bytes), so an output file
// shows which sounds went into it and in what order.
const Bytes kA = Text("AAAA-frame");
const Bytes kB = Text("BB-frame");
const Bytes kC = Text("C-frame");

// Works in the scratch folder, where the movie and the relative output names of each test end up
// together.
class ExtractTest : public ScratchTest {
protected:
    // Reads the movie (plain and, when asked, compressed) and extracts it to
    // out.mp3; answers the extractor's result.
    int Extract(const Bytes& movie, HWND window = nullptr)
    {
        // A reader for each call: nothing carries over from one extraction to the next, and the
        // reader is gone before the caller looks at the files.
        CSwf swf;
        swf.ReadSwf(Put("movie.swf", movie).c_str());
        swf.SetMessageHwnd(window);
        return swf.ParseSoundData2Mp3("out.mp3");
    }
};

TEST_F(ExtractTest, SoundTagsGoToStreamAndEventFiles)
{
    const struct {
        const char* name;
        Bytes tags;
        // 1 when sound was written, 0 when there was none to write.
        int result;
        std::vector<std::string> files;  // besides movie.swf
        // What out.mp3 must hold. A movie with event sounds alone has them here too, since their
        // file is moved to the output name.
        Bytes out;
        Bytes event;
    } cases[] = {
        {"stream only",
         Concat({Tag(kSoundStreamHead, Hex("02 2E 02 40 02")), Tag(kSoundStreamBlock, StreamBlock(kA)),
                 Tag(kShowFrame, {}), Tag(kSoundStreamBlock, StreamBlock(kB)), Tag(kShowFrame, {}), Tag(kEnd, {})}),
         1, {"out.mp3"}, Concat({kA, kB}), {}},
        {"event only, moved to the output name",
         Concat({Tag(kDefineSound, DefineSound(1, kA)), Tag(kDefineSound, DefineSound(2, kB)), Tag(kEnd, {})}), 1,
         {"out.mp3"}, Concat({kA, kB}), {}},
        {"both",
         Concat({Tag(kDefineSound, DefineSound(1, kC)), Tag(kSoundStreamBlock, StreamBlock(kA)),
                 Tag(kDefineSound, DefineSound(2, kB)), Tag(kSoundStreamBlock, StreamBlock(kB))}),
         1, {"out.mp3", "out_event.mp3"}, Concat({kA, kB}), Concat({kC, kB})},
        {"neither", Concat({Tag(kShowFrame, {}), Tag(kEnd, {})}), 0, {}, {}, {}},
        {"no tags at all", {}, 0, {}, {}, {}},
        {"stream block inside a sprite is not visited",
         Concat({Tag(kDefineSprite, Concat({Hex("01 00 01 00"), Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kEnd, {})})),
                 Tag(kEnd, {})}),
         0, {}, {}, {}},
        {"tags after End are walked",
         Concat({Tag(kEnd, {}), Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kEnd, {}), Tag(kSoundStreamBlock, StreamBlock(kB))}),
         1, {"out.mp3"}, Concat({kA, kB}), {}},
        {"long header with a small length", Tag(kSoundStreamBlock, StreamBlock(kA), true), 1, {"out.mp3"}, kA, {}},
        {"long body through the long header", Tag(kSoundStreamBlock, StreamBlock(Repeat('x', 200000))), 1, {"out.mp3"},
         Repeat('x', 200000), {}},
        {"bodies no longer than their lead make no file",
         Concat({Tag(kSoundStreamBlock, Hex("01 02 03 04")), Tag(kDefineSound, Hex("01")), Tag(kSoundStreamBlock, {})}), 0,
         {}, {}, {}},
        {"a sound of a format nothing decodes makes no file",
         Tag(kDefineSound, Concat({Hex("01 00 F0 10 00 00 00"), kC})), 0, {}, {}, {}},
        {"a stream that gives nothing leaves the output name to the event sound",
         Concat({Tag(kSoundStreamBlock, Hex("01 02 03 04")), Tag(kDefineSound, DefineSound(1, kB))}), 1, {"out.mp3"}, kB,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes plain = PlainMovie({}, c.tags);
        // The same movie plain and compressed must give the same files.
        for (const Bytes& movie : {plain, Compress(plain)}) {
            EXPECT_EQ(Extract(movie), c.result);
            std::vector<std::string> files = c.files;
            // movie.swf comes first because it sorts before both output names. The whole list is
            // compared, so a temporary copy left from a compressed movie would fail here as well.
            files.insert(files.begin(), "movie.swf");
            EXPECT_EQ(Files(), files);
            if (Exists("out.mp3")) {
                EXPECT_EQ(Slurp("out.mp3"), c.out);
            }
            if (Exists("out_event.mp3")) {
                EXPECT_EQ(Slurp("out_event.mp3"), c.event);
            }
            // The next round has to start without outputs: an out.mp3 left here would keep an
            // event sound in out_event.mp3 and change the result.
            for (const std::string& name : c.files)
                fs::remove(name);
        }
    }
}

TEST_F(ExtractTest, StreamSoundReplacesALongerOutputFile)
{
    // 5000 bytes against the 10 of kA: if the file were written over without being emptied first,
    // the old bytes would show after the new ones.
    Put("out.mp3", Repeat('o', 5000));
    EXPECT_EQ(Extract(PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(kA)))), 1);
    EXPECT_EQ(Slurp("out.mp3"), kA);
}

TEST_F(ExtractTest, EventSoundNeverReplacesAnExistingOutputFile)
{
    Put("out.mp3", Text("theirs"));
    // An event sound alone would be moved to out.mp3, but that name is taken, so it stays in
    // out_event.mp3. The result is still 1, as sound was written.
    EXPECT_EQ(Extract(PlainMovie({}, Tag(kDefineSound, DefineSound(1, kA)))), 1);
    EXPECT_EQ(Slurp("out.mp3"), Text("theirs"));
    EXPECT_EQ(Slurp("out_event.mp3"), kA);
}

// A sound that gives no byte makes no file, and files that stood at the
// output names stay as they were; the sound is named, with why it gave
// nothing.
TEST_F(ExtractTest, SoundsThatGiveNothingMakeNoFile)
{
    // Used by several cases: 3 is the sound's id, taken from the first two bytes of their
    // DefineSound bodies (03 00).
    const std::string bare = "event sound 3 gave no sound: it holds no sound data";
    const Bytes pcmHead = Tag(kSoundStreamHead, Hex("36 36 01 00"));  // 16-bit PCM, 11 kHz, mono
    const struct {
        const char* name;
        Bytes tags;
        // The descriptions expected, in the order the reader lists the sounds.
        std::vector<std::string> silent;
    } cases[] = {
        {"a DefineSound with a bare head", Tag(kDefineSound, Hex("03 00 2E 80 04 00 00")), {bare}},
        {"an MP3 DefineSound ending in SeekSamples", Tag(kDefineSound, Hex("03 00 2E 80 04 00 00 00 00")), {bare}},
        {"a stream of half a sample", Concat({pcmHead, Tag(kSoundStreamBlock, Hex("01"))}),
         {"the stream sound gave no sound: its data decodes to no sound"}},
        {"a head cut short", Tag(kDefineSound, Hex("03 00 2E")),
         {"an event sound gave no sound: its tag ends within its head, before its id"}},
        {"a format that Flash does not define", Tag(kDefineSound, Concat({Hex("05 00 F0 10 00 00 00"), kC})),
         {"event sound 5 gave no sound: its format is not one Flash defines"}},
        {"blocks of their lead only, the stream first",
         Concat({Tag(kDefineSound, Hex("03 00 2E 80 04 00 00")), Tag(kSoundStreamBlock, Hex("01 02 03 04")),
                 Tag(kSoundStreamBlock, {})}),
         {"the stream sound gave no sound: it holds no sound data", bare}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are filled anew for each case, so that opening either one for writing, even
        // without a byte to put in it, would be noticed.
        Put("out.mp3", Text("earlier"));
        Put("out_event.mp3", Text("earlier event"));
        CSwf swf;
        ASSERT_EQ(swf.ReadSwf(Put("movie.swf", PlainMovie({}, c.tags)).c_str()), 2);
        EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 0);
        // A sound that gives nothing is no failure: the result is 0 and the record stays empty,
        // and the reason is found in GetSilentSounds().
        EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kNone);
        EXPECT_EQ(Slurp("out.mp3"), Text("earlier"));
        EXPECT_EQ(Slurp("out_event.mp3"), Text("earlier event"));
        std::vector<std::string> silent;
        for (const SSilentSound& sound : swf.GetSilentSounds())
            silent.push_back(DescribeSilentSound(sound));
        // The order is the reader's and not the file's: in the last case the DefineSound comes
        // first in the movie, yet the stream is listed first.
        EXPECT_EQ(silent, c.silent);
    }
    // Beside sound that is written, only that sound's file is.
    CSwf swf;
    const Bytes tags = Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kDefineSound, Hex("03 00 2E 80 04 00 00"))});
    ASSERT_EQ(swf.ReadSwf(Put("movie.swf", PlainMovie({}, tags)).c_str()), 2);
    EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 1);
    EXPECT_EQ(Slurp("out.mp3"), kA);
    // The text was put there by the last round of the loop. An event sound without data must not
    // touch the file even when the stream beside it is written.
    EXPECT_EQ(Slurp("out_event.mp3"), Text("earlier event"));
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_EQ(swf.GetSilentSounds().size(), 1u);
    EXPECT_EQ(DescribeSilentSound(swf.GetSilentSounds()[0]), bare);
}

TEST_F(ExtractTest, ProgressSendsEachDistinctPercentageOnce)
{
    // A percentage is the frames seen so far times 100, divided by the header's count, with the
    // fraction dropped: for 3 frames that is 33, 66, 100. It is sent only when it differs from the
    // one before, so of 200 frames the first six give 0, 1, 1, 2, 2, 3 and send four messages.
    const struct {
        // The count the header states, chosen apart from the number of ShowFrame tags, since a
        // file may state any number: 1 with two frames gives 200, and 0 must not be divided by.
        std::uint16_t frameCount;
        int frames;
        std::vector<long long> sent;
    } cases[] = {
        {4, 4, {25, 50, 75, 100}},
        {3, 3, {33, 66, 100}},
        {2, 2, {50, 100}},
        {1, 2, {100, 200}},                  // not clamped
        {200, 6, {0, 1, 2, 3}},              // 0, 1, 1, 2, 2, 3
        {1000, 25, {0, 1, 2}},               // many frames per percent
        {0, 3, {}},                          // no percentage to send; the walk goes on
        {65535, 2, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameCount);
        MovieHeader header;
        header.frameCount = c.frameCount;
        Bytes tags = Tag(kSoundStreamBlock, StreamBlock(kA));
        for (int i = 0; i < c.frames; ++i)
            tags = Concat({tags, Tag(kShowFrame, {})});
        // Sound stands before and after the frames, so kB in the output shows that the walk went
        // past all of them, even where no percentage can be worked out.
        tags = Concat({tags, Tag(kSoundStreamBlock, StreamBlock(kB))});
        ProgressRecorder recorder;
        EXPECT_EQ(Extract(PlainMovie(header, tags), recorder.Window()), 1);
        EXPECT_EQ(recorder.Values(), c.sent);
        EXPECT_EQ(Slurp("out.mp3"), Concat({kA, kB}));
        // Without a window, the same extraction and no message.
        EXPECT_EQ(Extract(PlainMovie(header, tags), nullptr), 1);
        EXPECT_EQ(Slurp("out.mp3"), Concat({kA, kB}));
    }
}

TEST_F(ExtractTest, EveryCallWalksAgainFromTheFirstTag)
{
    MovieHeader header;
    header.frameCount = 2;
    const Bytes tags = Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kShowFrame, {}), Tag(kShowFrame, {})});
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("movie.swf", PlainMovie(header, tags)).c_str()), 2);
    ProgressRecorder recorder;
    swf.SetMessageHwnd(recorder.Window());
    EXPECT_EQ(swf.ParseSoundData2Mp3("one.mp3"), 1);
    EXPECT_EQ(swf.ParseSoundData2Mp3("two.mp3"), 1);
    EXPECT_EQ(Slurp("two.mp3"), kA);
    // The second call begins at 50 again: neither the place in the file nor the last percentage
    // sent is kept between calls. Were the count of frames kept, the second call would send 150
    // and 200.
    EXPECT_EQ(recorder.Values(), (std::vector<long long>{50, 100, 50, 100}));
}

// Lengths from the file are trusted for nothing: a body running past the end
// gives what is there, and no length moves the walk backwards.
TEST_F(ExtractTest, UntrustedLengths)
{
    const struct {
        const char* name;
        Bytes tags;
        // In each case kA is the only stream sound to expect. Where kB stands after a header with
        // a huge length, it lies inside that tag's body and must not be found.
        Bytes out;
    } cases[] = {
        {"stream body past the end", Concat({TagHeader(kSoundStreamBlock, 0xFFFFFFFF, true), StreamBlock(kA)}), kA},
        {"stream body cut inside its lead", Concat({Tag(kSoundStreamBlock, StreamBlock(kA)),
                                                    TagHeader(kSoundStreamBlock, 100, true), Hex("01 02")}),
         kA},
        {"skip of 2^31 and more does not go back",
         Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), TagHeader(2, 0x80000000u, true),
                 Tag(kSoundStreamBlock, StreamBlock(kB))}),
         kA},
        {"skip of 2^32 - 1 does not wrap",
         Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), TagHeader(2, 0xFFFFFFFFu, true),
                 Tag(kSoundStreamBlock, StreamBlock(kB))}),
         kA},
        {"skip of 2^32 - 6 does not land on the header again",
         Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), TagHeader(2, 0xFFFFFFFAu, true),
                 Tag(kSoundStreamBlock, StreamBlock(kB))}),
         kA},
        {"header cut to one byte", Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Hex("C0")}), kA},
        {"long header cut short", Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Hex("FF 04 10 00")}), kA},
        {"event body past the end", Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), TagHeader(kDefineSound, 0x7FFFFFFF, true),
                                            DefineSound(1, kC)}),
         kA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Extract(PlainMovie({}, c.tags)), 1);
        // A walk that went back would write kA a second time, and one that wrapped round to a
        // later tag could add kB. For the length 0xFFFFFFFA, adding it in 32 bits would take off
        // 6, the size of the long header, and the walk would read the same header for ever.
        EXPECT_EQ(Slurp("out.mp3"), c.out);
    }
    // Comes from the last case, the only one with a DefineSound: its stated length runs far past
    // the end, and the bytes that are there are still written.
    EXPECT_EQ(Slurp("out_event.mp3"), kC);
}

// Every prefix of a valid movie, against what its whole tags and the part of
// the cut tag that is there must give.
TEST_F(ExtractTest, EveryTruncationOfAMovie)
{
    MovieHeader header;
    // Two frames, so each ShowFrame is worth 50 percent in the expected progress below.
    header.frameCount = 2;
    // One tag of each kind the walk handles, with the second stream block under a long header, so
    // the cuts also fall inside that form.
    const Bytes tags[] = {
        Tag(kSoundStreamHead, Hex("02 2E 02 40 02")), Tag(kDefineSound, DefineSound(7, kC)),
        Tag(kSoundStreamBlock, StreamBlock(kA)),      Tag(kShowFrame, {}),
        Tag(kSoundStreamBlock, StreamBlock(kB), true), Tag(kShowFrame, {}),
        Tag(kEnd, {}),
    };
    Bytes all;
    for (const Bytes& tag : tags)
        all = Concat({all, tag});
    const Bytes movie = PlainMovie(header, all);
    // The tags are the end of the movie, so the difference in size is the place of the first one.
    const std::size_t first = movie.size() - all.size();
    // The bound is included: the last round takes the whole movie. Cuts before the first tag are
    // taken too, and expect no file and no progress.
    for (std::size_t t = 0; t <= movie.size(); ++t) {
        SCOPED_TRACE("length " + std::to_string(t));
        // What the tags that start before the cut contribute.
        Bytes stream, event;
        std::vector<long long> progress;
        std::size_t at = first;
        for (const Bytes& tag : tags) {
            // The low six bits of a tag's first two bytes hold its length; all ones mean that a
            // 32-bit length follows, which makes the header 6 bytes and not 2.
            const bool longForm = (tag[0] & 0x3F) == 0x3F;
            const std::size_t headerLength = longForm ? 6 : 2;
            // A header that is cut gives nothing, not even the frame of a ShowFrame, and no tag
            // can follow it.
            if (t < at + headerLength)
                break;
            // The code is the upper ten bits of the little-endian pair: a ShowFrame without a body
            // is 40 00, and 0x0040 >> 6 is 1.
            const int code = (tag[0] | (tag[1] << 8)) >> 6;
            // The bytes of this tag that lie before the cut. The check above makes sure that this
            // is at least the header's length, so the range taken for the body is never reversed.
            const std::size_t there = std::min(tag.size(), t - at);
            const Bytes body(tag.begin() + static_cast<std::ptrdiff_t>(headerLength),
                             tag.begin() + static_cast<std::ptrdiff_t>(there));
            if (code == kSoundStreamBlock) {
                // The first 4 bytes of a stream block are its lead and no sound; a body cut within
                // them, or just after them, adds nothing.
                if (body.size() > 4)
                    stream.insert(stream.end(), body.begin() + 4, body.end());
            } else if (code == kDefineSound) {
                // The sound's data starts after 9 bytes: id (2), format (1), sample count (4) and
                // SeekSamples (2).
                if (body.size() > 9)
                    event.insert(event.end(), body.begin() + 9, body.end());
            } else if (code == kShowFrame) {
                progress.push_back(50 * static_cast<long long>(progress.size() + 1));
            }
            // For a tag that is cut this goes past the cut, so the next round ends the loop.
            at += tag.size();
        }
        // Outputs of the round before must go: an old out.mp3 would keep the event sound from
        // being moved to that name.
        for (const std::string& name : Files())
            if (name != "movie.swf")
                fs::remove(name);
        ProgressRecorder recorder;
        const Bytes cut(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(t));
        // A file only for sound that has bytes.
        const bool anyStream = !stream.empty(), anyEvent = !event.empty();
        // One byte of sound of either kind is enough for a result of 1.
        EXPECT_EQ(Extract(cut, recorder.Window()), anyStream || anyEvent ? 1 : 0);
        EXPECT_EQ(recorder.Values(), progress);
        EXPECT_EQ(Exists("out.mp3"), anyStream || anyEvent);
        EXPECT_EQ(Exists("out_event.mp3"), anyStream && anyEvent);
        if (anyStream || anyEvent) {
            // The DefineSound comes before the stream blocks. A cut after it but before the first
            // byte of kA gives out.mp3 the event sound; from that byte on the stream takes the
            // name, and the event sound stays in out_event.mp3.
            EXPECT_EQ(Slurp("out.mp3"), anyStream ? stream : event);
        }
        if (anyStream && anyEvent) {
            EXPECT_EQ(Slurp("out_event.mp3"), event);
        }
    }
}

TEST_F(ExtractTest, NothingIsCreatedWithoutAReadableMovie)
{
    // One reader that was never given a movie and one whose read failed: both must answer 0 before
    // any output is opened.
    CSwf fresh;
    EXPECT_EQ(fresh.ParseSoundData2Mp3("out.mp3"), 0);
    CSwf failed;
    EXPECT_EQ(failed.ReadSwf("missing.swf"), 0);
    EXPECT_EQ(failed.ParseSoundData2Mp3("out.mp3"), 0);
    EXPECT_TRUE(Files().empty());
}

TEST_F(ExtractTest, EventFileNames)
{
    // Only the last extension gives way to _event.mp3, so song.x.wav keeps its .x, and a name with
    // no extension simply has it added.
    const struct {
        const char* output;
        const char* event;
    } cases[] = {
        {"song.mp3", "song_event.mp3"},
        {"song", "song_event.mp3"},
        {"song.x.wav", "song.x_event.mp3"},
    };
    const Bytes movie = PlainMovie({}, Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kDefineSound, DefineSound(1, kB))}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        CSwf swf;
        ASSERT_EQ(swf.ReadSwf(Put("movie.swf", movie).c_str()), 2);
        EXPECT_EQ(swf.ParseSoundData2Mp3(c.output), 1);
        // The stream file's own name is taken as given: no .mp3 is added to song, and .wav is not
        // changed.
        EXPECT_EQ(Slurp(c.output), kA);
        EXPECT_EQ(Slurp(c.event), kB);
    }
}

TEST_F(ExtractTest, OutputThatCannotBeOpenedEndsTheWalk)
{
    // The event sound comes first, so its file is already written when the stream's turns out not
    // to open.
    const Bytes movie =
        PlainMovie({}, Concat({Tag(kDefineSound, DefineSound(1, kB)), Tag(kSoundStreamBlock, StreamBlock(kA))}));
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("movie.swf", movie).c_str()), 2);
    fs::create_directory("sub");
    // The stream file is a folder: the event file stays as far as written.
    fs::create_directory("sub/out.mp3");
    EXPECT_EQ(swf.ParseSoundData2Mp3("sub/out.mp3"), 0);
    // What was written before the failure is kept, under the event name, since the move to the
    // output name belongs to a walk that ends well.
    EXPECT_EQ(Slurp("sub/out_event.mp3"), kB);
    EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kCreateOutput);
    EXPECT_EQ(swf.GetFailure().path, "sub/out.mp3");
    EXPECT_EQ(swf.GetFailure().error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // No folder to put the files in: the event file is the first one made.
    EXPECT_EQ(swf.ParseSoundData2Mp3("none/out.mp3"), 0);
    // A missing folder is not made for the caller.
    EXPECT_FALSE(Exists("none"));
    EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kCreateOutput);
    // The path is that of the file that could not be made, here the event file, and not the output
    // name that was passed in.
    EXPECT_EQ(swf.GetFailure().path, "none/out_event.mp3");
    const std::string text = DescribeSwfFailure(swf.GetFailure());
    EXPECT_EQ(text.rfind("Cannot create none/out_event.mp3: ", 0), 0u) << text;
    // Asks for more than 5 characters after the fixed part, so that a reason is there, without
    // tying the test to the system's wording.
    EXPECT_GT(text.size(), std::string("Cannot create none/out_event.mp3: ").size() + 5) << text;
    // The text must stay on one line; system messages can end in a line break, as they do on
    // Windows.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // A call that succeeds leaves no record behind.
    EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 1);
    // The same reader failed twice above, so this shows that each call clears the failure of the
    // one before.
    EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kNone);
    EXPECT_EQ(DescribeSwfFailure(swf.GetFailure()), "");
}

// A movie saved under an output's name (a SWF named x.mp3, converted into its
// own folder) is never opened for writing, however the path is spelled.
TEST_F(ExtractTest, OutputNamingTheMovieIsNeverOpened)
{
    const Bytes plain =
        PlainMovie({}, Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kDefineSound, DefineSound(1, kB))}));
    const struct {
        const char* name;
        const char* movie;
        Bytes bytes;
        const char* output;
        // The path the failure must name: as the caller spelled it, or the event name made from it
        // when that is the one that meets the movie.
        const char* refused;
    } cases[] = {
        {"same spelling", "x.mp3", plain, "x.mp3", "x.mp3"},
        {"other spelling", "x.mp3", plain, "./x.mp3", "./x.mp3"},
        {"compressed: the movie, not its copy", "x.mp3", Compress(plain), "x.mp3", "x.mp3"},
        {"the event file names the movie", "x_event.mp3", plain, "x.mp3", "x_event.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = Put(c.movie, c.bytes);
        {
            // The reader lives in a block of its own, so it has let go of the movie before the
            // file is compared and removed below.
            CSwf swf;
            ASSERT_EQ(swf.ReadSwf(movie.c_str()), 2);
            EXPECT_EQ(swf.ParseSoundData2Mp3(c.output), 0);
            EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kOutputIsSource);
            EXPECT_EQ(swf.GetFailure().path, c.refused);
            EXPECT_EQ(DescribeSwfFailure(swf.GetFailure()),
                      std::string("Cannot write ") + c.refused +
                          ": it is the movie being converted, which is left as it is.");
        }
        EXPECT_EQ(Slurp(movie), c.bytes);
        // Nothing may stand beside the movie. In the case where the event file is the one refused,
        // that includes x.mp3, although the stream comes first in the movie.
        EXPECT_EQ(Files(), std::vector<std::string>{c.movie});
        fs::remove(movie);
    }
}

// A name the system cannot take fails as any other file that cannot be
// created, under its whole name: never cut to a name that it can.
TEST_F(ExtractTest, OutputTooLongForItsEventNameFailsCleanly)
{
    // Only an event sound, so the first file to be opened is the one with the longer name.
    const Bytes movie = PlainMovie({}, Tag(kDefineSound, DefineSound(1, kB)));
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("movie.swf", movie).c_str()), 2);
    // 256 characters: a name, but "_event.mp3" in place of ".mp3" is not.
    for (size_t length : {252, 300}) {
        const std::string stem(length, 'n');
        EXPECT_EQ(swf.ParseSoundData2Mp3((stem + ".mp3").c_str()), 0);
        EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kCreateOutput);
        // For a stem of 252 the event name is 252 + 10 = 262 characters, and the failure must show
        // all of them.
        EXPECT_EQ(swf.GetFailure().path, stem + "_event.mp3");
        // A file under a shortened name would show up here.
        EXPECT_EQ(Files(), std::vector<std::string>{"movie.swf"});
    }
}

// Names in any script, in a path longer in bytes than MAX_PATH though not in
// characters: nothing of it is cut, neither the names of the files written
// nor the path that the same-file check compares.
TEST_F(ExtractTest, LongPathsInAnyScriptAreKeptWhole)
{
#ifdef _WIN32
    if (GetACP() != CP_UTF8)
        GTEST_SKIP() << "the program's code page is not UTF-8, so it cannot name these files";
#endif
    std::string folder;
    for (int i = 0; i < 3; ++i) {
        // One level is 76 bytes in UTF-8 but only 38 characters. Three levels and the movie's name
        // of 36 bytes make 264, above MAX_PATH's 260 even without the scratch folder, while the
        // characters come to 136.
        folder += "音乐 Музыка 歌曲 песни 音乐 Музыка 歌曲 песни/";
        // create_directory makes a single level, so the path grows and is created step by step.
        fs::create_directory(m_dir / folder);
    }
    // A compressed movie's temporary copy is made in the current directory.
    fs::current_path(m_dir / folder);
    const std::string movie = (m_dir / folder).string() + "歌曲 Привет мир café.swf";
    const std::string output = (m_dir / folder).string() + "歌曲 Привет мир café.mp3";
    const std::string event = (m_dir / folder).string() + "歌曲 Привет мир café_event.mp3";
    // Guards the test itself: in a path that fits MAX_PATH in bytes, a cut would not show.
    ASSERT_GT(movie.size(), 300u);
    const Bytes plain =
        PlainMovie({}, Concat({Tag(kSoundStreamBlock, StreamBlock(kA)), Tag(kDefineSound, DefineSound(1, kB))}));
    for (const Bytes& bytes : {plain, Compress(plain)}) {
        Put(folder + "歌曲 Привет мир café.swf", bytes);
        {
            CSwf swf;
            ASSERT_EQ(swf.ReadSwf(movie.c_str()), 2);
            // The path the reader keeps is the one its same-file check works with, so it has to be
            // whole; a cut path would name no file or another one.
            EXPECT_EQ(swf.m_szPath, movie);
            // The movie as its own output is refused, and stays as it was.
            EXPECT_EQ(swf.ParseSoundData2Mp3(movie.c_str()), 0);
            EXPECT_EQ(swf.GetFailure().kind, SwfFailure::kOutputIsSource);
            EXPECT_EQ(Slurp(movie), bytes);
            // The same reader goes on after the refusal: the failed call leaves it able to convert
            // to another name.
            EXPECT_EQ(swf.ParseSoundData2Mp3(output.c_str()), 1);
        }
        EXPECT_EQ(Slurp(output), kA);
        EXPECT_EQ(Slurp(event), kB);
        // Both files must be there to be removed. This leaves the movie as the only entry for the
        // count below, and the next round starts without outputs.
        ASSERT_TRUE(fs::remove(output) && fs::remove(event));
        // The temporary copy is gone with its reader.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / folder), fs::directory_iterator()), 1);
    }
}

}  // namespace
