// The soundtrack of small movies with known placements, rendered into
// memory: sounds are uncompressed PCM of constant values, so where each
// plays, how long and how loud can be read off the mix sample by sample.
#include "action_writer.h"
#include "cue_list.h"
#include "decoded_sounds.h"
#include "movie_model.h"
#include "mp3_frame_header.h"
#include "soundtrack.h"
#include "soundtrack_fixture.h"
#include "soundtrack_file.h"
#include "swf.h"
#include "timeline_player.h"
#include "tone.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// What a test wants in a start's SoundInfo record. A negative number leaves its field out of the
// record altogether, which is not the same as writing 0; SoundInfo turns the members into flag
// bits and fields.
struct Info {
    bool stop = false;
    bool noMultiple = false;
    long in = -1;
    long out = -1;
    int loops = -1;
    std::vector<std::array<unsigned, 3>> envelope;  // pos44, left, right
};

// Points count in samples at 44.1 kHz. Pass -1 for a point the record should not have: Cut(-1, -1,
// 0) writes a loop count of 0 and nothing else.
Info Cut(long in, long out, int loops = -1)
{
    Info info;
    info.in = in;
    info.out = out;
    info.loops = loops;
    return info;
}

Info SyncStop()
{
    Info info;
    info.stop = true;
    return info;
}

Info NoMultiple()
{
    Info info;
    info.noMultiple = true;
    return info;
}

Info Envelope(std::vector<std::array<unsigned, 3>> points)
{
    Info info;
    info.envelope = std::move(points);
    return info;
}

// The flag byte comes first in the record but is known only once each member has been looked at,
// so the fields are gathered apart and joined behind it at the end. Their order is fixed by the
// format: in point, out point, loops, envelope. Cut(20, 70) gives flags 0x03 and then 20 and 70 in
// four bytes each, nine bytes in all.
Bytes SoundInfo(const Info& info)
{
    std::uint8_t flags = 0;
    Bytes fields;
    if (info.stop)
        flags |= 0x20;
    if (info.noMultiple)
        flags |= 0x10;
    if (info.in >= 0) {
        flags |= 0x01;
        fields = Concat({fields, U32(info.in)});
    }
    if (info.out >= 0) {
        flags |= 0x02;
        fields = Concat({fields, U32(info.out)});
    }
    // The test is for 0 or more, so that a loop count of 0 is really written; one of the cases
    // depends on the difference between a count of 0 and no count.
    if (info.loops >= 0) {
        flags |= 0x04;
        fields = Concat({fields, U16(info.loops)});
    }
    if (!info.envelope.empty()) {
        flags |= 0x08;
        // The number of points goes into one byte, so an envelope can have at most 255 of them.
        fields.push_back(static_cast<std::uint8_t>(info.envelope.size()));
        for (const auto& point : info.envelope)
            fields = Concat({fields, U32(point[0]), U16(point[1]), U16(point[2])});
    }
    return Concat({{flags}, fields});
}

// With a default Info the record is the single flag byte 0, so Start(1) has the body 01 00 00:
// play the whole sound once, over whatever is playing already.
Bytes Start(unsigned id, const Info& info = {})
{
    return Tag(15, Concat({U16(id), SoundInfo(info)}));
}

// The sound is given by a name ended with a zero byte instead of an id. The movie needs a
// SymbolClass tag that ties that name to a sound, or the start has nothing to play.
Bytes Start2(const std::string& name, const Info& info = {})
{
    return Tag(89, Concat({Text(name), {0}, SoundInfo(info)}));
}

// Only the depth is written, so whatever character stands there is the one that leaves.
Bytes Remove(unsigned depth)
{
    return Tag(28, U16(depth));
}

// The same format byte fills both format fields of the head, so the two cannot disagree in these
// tests. perBlock is the number of samples the head announces for each block; the blocks
// themselves may be longer or shorter, and several cases rely on that.
Bytes StreamHead(std::uint8_t format, unsigned perBlock)
{
    return Tag(kSoundStreamHead, Concat({{format}, {format}, U16(perBlock)}));
}

// The samples are 16-bit mono, as Pcm writes them by default, so the head that governs this block
// has to be one of kPcm44Mono for the lengths in the tests to hold.
Bytes Block(short value, size_t frames)
{
    return Tag(kSoundStreamBlock, Pcm(value, frames), true);
}

// The leading U16(1) is the number of pairs that follow: one id with its name.
Bytes SymbolClass(unsigned id, const std::string& name)
{
    return Tag(76, Concat({U16(1), U16(id), Text(name), {0}}));
}


// The times expected here are counted in samples of the mix. At 12 frames a second a frame lasts
// 44100 / 12 = 3675 samples, which is kFrame, so frame k begins at (k - 1) * kFrame.
TEST_F(SoundtrackTest, EventSoundsPlayAtTheirFramesTimesWithTheirSoundInfo)
{
    struct Case {
        const char* what;
        Bytes tags;
        Runs runs;  // where the left channel sounds
        // The length of the whole track, with the silence before and after its sounds.
        size_t length;
    };
    const Bytes a = Sound(1, 1000, 100);
    // Worked numbers for the less obvious cases. Cut(10, 60, 3) plays 50 samples three times, 150
    // in all. In the case of 50 loops the last frame ends at 2 * 3675 = 7350; the eighth loop
    // began at 7000 and is played out, so sound and track end at 8000. At 29.97 frames a second a
    // frame lasts 1471.53 samples: frame 2 starts at 1472 and two frames end at 2943, not at 2 *
    // 1472, because times are rounded from the exact sum and not added up from rounded frames.
    const Case cases[] = {
        {"frame k starts at (k-1) / rate", Concat({a, Start(1), Frame(), Frame(), Frame(), Start(1), Frame()}),
         {{0, 100}, {3 * kFrame, 100}}, 4 * kFrame},
        {"in and out points", Concat({a, Start(1, Cut(20, 70)), Frame()}), {{0, 50}}, kFrame},
        {"loops play the part that many times",
         Concat({a, Frame(), Start(1, Cut(10, 60, 3)), Frame()}), {{kFrame, 150}}, 2 * kFrame},
        {"loop count 0 plays once", Concat({a, Start(1, Cut(-1, -1, 0)), Frame()}), {{0, 100}}, kFrame},
        {"after the last frame no new loop starts",
         Concat({Sound(1, 1000, 1000), Start(1, Cut(-1, -1, 50)), Frame(), Frame()}), {{0, 8000}}, 8000},
        {"sync stop stops the playing sound",
         Concat({Sound(1, 1000, 10 * kFrame), Start(1), Frame(), Frame(), Start(1, SyncStop()), Frame()}),
         {{0, 2 * kFrame}}, 3 * kFrame},
        {"a sound id the movie does not define plays nothing", Concat({a, Start(9), Frame()}), {}, kFrame},
        {"StartSound2 by class name",
         Concat({a, SymbolClass(1, "Boom"), Frame(), Start2("Boom"), Start2("Nothing"), Frame()}),
         {{kFrame, 100}}, 2 * kFrame},
        {"tags after the last ShowFrame never play", Concat({a, Frame(), Start(1)}), {}, kFrame},
        {"a frame rate of 0: frames take no time", Concat({a, Start(1), Frame(), Frame(), Start(1), Frame()}),
         {{0, 100}}, 100},
        {"29.97 frames a second", Concat({a, Frame(), Start(1), Frame()}), {{1472, 100}}, 2943},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        // The frame rate is picked by words in the case's title, so rewording a title can change
        // the rate its movie is given. The header holds the rate as a little-endian number in
        // 1/256 frames a second: 00 0C is 12, and F8 1D is 7672 / 256 = 29.97 to two places.
        const Track track = Render(c.tags, what.find("rate of 0") != std::string::npos  ? "00 00"
                                           : what.find("29.97") != std::string::npos ? "F8 1D"
                                                                                     : "00 0C");
        EXPECT_EQ(c.runs, track.Runs());
        EXPECT_EQ(c.length, track.Frames());
    }
}

// Each start here fails for its own reason: an id that no tag defines, a class name that no symbol
// has, and a sound that only a press or another event of button 3 would start. Sound 1 is defined
// and named, so the failures are not due to a movie without sounds.
TEST_F(SoundtrackTest, StartsThatCannotPlayAreNamedAsLeftOut)
{
    const Track track = Render(Concat({Sound(1, 1000, 100), SymbolClass(1, "Boom"), Start(9), Start2("Nothing"),
                                       Tag(17, Concat({U16(3), U16(1), {0}, U16(0), U16(0), U16(0)})),
                                       Tag(12, {0}), Tag(72, {0}), Frame()}));
    EXPECT_TRUE(track.LeftOutMentions("sound 9"));
    EXPECT_TRUE(track.LeftOutMentions("Nothing"));
    EXPECT_TRUE(track.LeftOutMentions("button 3"));
    // Without FileAttributes' ActionScript 3 bit a player runs none of it.
    EXPECT_FALSE(track.LeftOutMentions("DoABC"));
    // The script tags are noticed even though no start comes from them, and nothing that was left
    // out is counted as a start.
    EXPECT_TRUE(track.report.bScripted);
    EXPECT_EQ(0u, track.report.nStarts);
}

// The sound lasts kFrame + 100 = 3775 samples. The start in frame 2 comes at 3675, while 100
// samples are still to play, and is dropped. The one in frame 4 comes at 11025, long after the
// end, and plays. Two of the three starts are therefore counted.
TEST_F(SoundtrackTest, NoMultipleStartsOnlyWhenTheSoundIsSilent)
{
    const Track track = Render(Concat({Sound(1, 1000, kFrame + 100), Start(1), Frame(), Start(1, NoMultiple()),
                                       Frame(), Frame(), Start(1, NoMultiple()), Frame()}));
    EXPECT_EQ(1000, track.Left(kFrame + 50));  // once, not twice
    EXPECT_EQ((Runs{{0, kFrame + 100}, {3 * kFrame, kFrame + 100}}), track.Runs());
    EXPECT_EQ(2u, track.report.nStarts);
}

// Each start adds 100 to the mix, so the level tells how many voices sound: 40 starts in a frame
// give 3200, which is 32 voices, and not 4000. The level is low on purpose, as the sum has to stay
// well below 32767 for the count to be readable.
TEST_F(SoundtrackTest, AtMost32SoundsPlayAtOnce)
{
    Bytes tags = Sound(1, 100, 100);
    for (int frame = 0; frame < 2; ++frame) {
        for (int start = 0; start < 40; ++start)
            tags = Concat({tags, Start(1)});
        tags = Concat({tags, Frame()});
    }
    const Track track = Render(tags);
    EXPECT_EQ(3200, track.Left(50));
    EXPECT_EQ(3200, track.Left(kFrame + 50));  // those of the first frame have ended
    // The sounds last 100 samples and the next frame comes at 3675, so the voices of frame 1 are
    // free again and frame 2 can start a full set of its own.
    EXPECT_EQ(2 * kMaxSounds, track.report.nStarts);
    EXPECT_TRUE(track.LeftOutMentions("32 others played"));
}

// A level of 32768 is full volume. The left channel rises from 0 to full between samples 100 and
// 1100 while the right one falls, so halfway, at 600, each is at half of 16384, which is 8192.
// Before the first point and after the last one the level of that point holds, as the checks at 0
// and 1999 show.
TEST_F(SoundtrackTest, EnvelopeGivesEachChannelItsLevelLinearlyBetweenPoints)
{
    const Track track = Render(Concat({Sound(1, 16384, 2000, kPcm44Stereo),
                                       Start(1, Envelope({{{100, 0, 32768}}, {{1100, 32768, 0}}})),
                                       Frame()}));
    struct Point {
        size_t at;
        int left;
        int right;
    };
    for (const Point& p : {Point{0, 0, 16384}, Point{100, 0, 16384}, Point{600, 8192, 8192}, Point{1100, 16384, 0},
                           Point{1999, 16384, 0}}) {
        SCOPED_TRACE(p.at);
        // Two steps of tolerance leave room for the rounding of the interpolated level.
        EXPECT_NEAR(p.left, track.Left(p.at), 2);
        EXPECT_NEAR(p.right, track.Right(p.at), 2);
    }
}

// 1000 samples at 22050 Hz last as long as 2000 at the mix's rate. The resampler may ring or fade
// at the edges, so the start, the end and the level are compared with a tolerance, and the level
// is read in the middle of the sound.
TEST_F(SoundtrackTest, MonoFeedsBothChannelsAndOtherRatesAreResampled)
{
    const Track track = Render(Concat({Sound(1, 8000, 1000, kPcm22Mono), Frame(), Start(1), Frame()}));
    const Runs runs = track.Runs();
    ASSERT_FALSE(runs.empty());
    // The first and the last run are used instead of one expected run, because a sample that comes
    // out as 0 near an edge would split the sound into several.
    EXPECT_NEAR(static_cast<double>(kFrame), static_cast<double>(runs.front().first), 2);
    EXPECT_NEAR(kFrame + 2000.0, static_cast<double>(runs.back().first + runs.back().second), 32);
    EXPECT_NEAR(8000, track.Left(kFrame + 1000), 40);
    // This comparison is exact: both channels are fed from the same resampled value.
    EXPECT_EQ(track.Left(kFrame + 1000), track.Right(kFrame + 1000));
}

// During the first 50 samples the four voices add up to 0; after that the two of 30000 are left
// and add up to 60000, which is clipped to 32767.
TEST_F(SoundtrackTest, SumsPastFullScaleAreClippedAndCounted)
{
    const Track track = Render(Concat({Sound(1, 30000, 100), Sound(2, -30000, 50), Start(1), Start(1), Start(2),
                                       Start(2), Frame()}));
    EXPECT_EQ(32767, track.Left(99));
    // The sum has to be complete before it is clipped. Clipping after each voice would turn 30000
    // + 30000 into 32767, and the two voices of -30000 would then leave -27233 here instead of 0.
    EXPECT_EQ(0, track.Left(10));
    // Clipped samples are counted in each channel: 50 frames, left and right.
    EXPECT_EQ(2u * 50, track.report.nClipped);
}

// Frames that each carry one block of count frames of value 1000.
Bytes BlockFrames(size_t frames, size_t count)
{
    // The block comes before its ShowFrame, so it belongs to the frame which that tag ends.
    Bytes tags;
    for (size_t i = 0; i < frames; ++i)
        tags = Concat({tags, Block(1000, count), Frame()});
    return tags;
}

// The rule under test is that a block follows the end of the one before for as long as frames with
// blocks come one after another, and that it goes back to its frame's time once the run has ended.
// Block lengths differ from the frame length on purpose, since with blocks of exactly one frame
// both ways of placing them would give the same samples.
TEST_F(SoundtrackTest, StreamBlocksPlayBackToBackWhileConsecutiveFramesCarryThem)
{
    struct Case {
        const char* what;
        Bytes tags;
        Runs runs;
        size_t length;
        // Cases that say nothing get 12 frames a second; only the last one gives its own rate.
        std::string rate = "00 0C";
    };
    const Bytes head = StreamHead(kPcm44Mono, kFrame);
    // In whole numbers 3675 * 3 / 100 is 110, so a block has 3565 samples.
    constexpr size_t kShort = kFrame - kFrame * 3 / 100;  // 3% short of a frame
    // The drift case goes far: by its fortieth block the stream is at 39 * 3565 = 139035, while
    // the frame starts at 39 * 3675 = 143325, more than a whole frame later, and still no hole may
    // open. In the case of the gap, the block of 3 * kFrame still sounds when frame 3 comes at 2 *
    // kFrame, so the next block waits for its end; where the stream is silent by then, as in the
    // case before it, the block starts at its frame's time, 4 * kFrame.
    const Case cases[] = {
        {"blocks shorter than their frames, while a sound starts on its frame's time",
         Concat({Sound(1, 1000, 100), head, BlockFrames(3, 1000), Start(1), BlockFrames(3, 1000)}),
         {{0, 6000}, {3 * kFrame, 100}}, 6 * kFrame},
        {"blocks a little short drift on without a hole", Concat({head, BlockFrames(40, kShort)}),
         {{0, 40 * kShort}}, 40 * kFrame},
        {"frames without a block end the run: the next block starts at its frame's time",
         Concat({head, BlockFrames(2, 1000), Frame(), Frame(), BlockFrames(1, 100)}),
         {{0, 2000}, {4 * kFrame, 100}}, 5 * kFrame},
        {"after a gap, a block whose frame comes while the stream still sounds follows it",
         Concat({head, BlockFrames(1, 3 * kFrame), Frame(), BlockFrames(1, 100)}), {{0, 3 * kFrame + 100}},
         3 * kFrame + 100},
        {"two blocks in one frame follow each other",
         Concat({head, Block(1000, 500), Block(1000, 500), Frame(), BlockFrames(1, 500)}), {{0, 1500}}, 2 * kFrame},
        {"a new head ends the run", Concat({head, BlockFrames(1, 1000), head, BlockFrames(1, 1000)}),
         {{0, 1000}, {kFrame, 1000}}, 2 * kFrame},
        {"a clip's stream runs on from its last frame to its first",
         Concat({Sprite(10, 2, Concat({head, BlockFrames(2, 1000)})), Place(1, 10), Frame(), Frame(), Frame(),
                 Frame()}),
         {{0, 4000}}, 4 * kFrame},
        {"a clip's frame without a block ends its run",
         Concat({Sprite(10, 3, Concat({head, BlockFrames(1, 1000), Frame(), BlockFrames(1, 1000)})), Place(1, 10),
                 Frame(), Frame(), Frame()}),
         {{0, 1000}, {2 * kFrame, 1000}}, 3 * kFrame},
        {"a frame rate of 0: the blocks follow each other",
         Concat({head, BlockFrames(1, 1000), Frame(), BlockFrames(1, 500)}), {{0, 1500}}, 1500, "00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Track track = Render(c.tags, c.rate);
        EXPECT_EQ(c.runs, track.Runs());
        EXPECT_EQ(c.length, track.Frames());
    }
}

// A tone encoded by LAME at 44.1 kHz mono, one stream block a frame.
std::vector<Bytes> Mp3Blocks(DWORD frames)
{
    const Bytes mp3 = Encode(44100, 1, 44100, 1, frames);
    std::vector<Bytes> blocks;
    SMp3FrameHeader header;
    // Four bytes are needed to read a header, and the last condition keeps out a frame that is cut
    // short at the end, so each block holds exactly one whole frame. The walk stops at the first
    // bytes that are not a frame header.
    for (size_t at = 0; at + 4 <= mp3.size() && ReadMp3FrameHeader(&mp3[at], &header) &&
                        at + header.nLength <= mp3.size();
         at += header.nLength) {
        const Bytes frame(mp3.begin() + static_cast<std::ptrdiff_t>(at),
                          mp3.begin() + static_cast<std::ptrdiff_t>(at + header.nLength));
        blocks.push_back(Tag(kSoundStreamBlock, StreamBlock(frame), true));
    }
    return blocks;
}

TEST_F(SoundtrackTest, BlocksBeforeTheFirstHeadPlayAsTheStreamThatFollows)
{
    // Each movie sounds as it does with its head moved to the front.
    const std::vector<Bytes> mp3 = Mp3Blocks(4 * 1152);
    // The cases index four blocks, so this has to stop the test rather than let it read past the
    // end of the vector.
    ASSERT_GE(mp3.size(), 4u);
    const Bytes mp3Head = StreamHead(0x2E, 1152);
    const Bytes pcmHead = StreamHead(kPcm44Mono, 1000);
    const Bytes pcm = Block(1000, 1000);
    struct Case {
        const char* what;
        Bytes moved;
        Bytes first;
    };
    // In each pair the tags are the same and only the head has moved. The MP3 case matters most
    // for decoder state: its frames have to reach one decoder in one go, or the samples around the
    // head would differ from those of the movie with its head in front.
    const Case cases[] = {
        {"MP3", Concat({mp3[0], Frame(), mp3Head, mp3[1], Frame(), mp3[2], Frame(), mp3[3], Frame()}),
         Concat({mp3Head, mp3[0], Frame(), mp3[1], Frame(), mp3[2], Frame(), mp3[3], Frame()})},
        {"PCM, its head frames later", Concat({pcm, Frame(), pcm, Frame(), Frame(), pcmHead, pcm, Frame()}),
         Concat({pcmHead, pcm, Frame(), pcm, Frame(), Frame(), pcm, Frame()})},
        {"PCM in a clip",
         Concat({Sprite(10, 2, Concat({pcm, Frame(), pcmHead, pcm, Frame()})), Place(1, 10), Frame(), Frame()}),
         Concat({Sprite(10, 2, Concat({pcmHead, pcm, Frame(), pcm, Frame()})), Place(1, 10), Frame(), Frame()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Track moved = Render(c.moved);
        const Track first = Render(c.first);
        // Two silent tracks would be equal too, so the reference has to sound before the
        // comparison means anything.
        EXPECT_FALSE(first.Runs().empty());
        EXPECT_EQ(first.pcm, moved.pcm);
    }
    // This pins down the times of the second case, so keep that case at index 1. Its blocks in
    // frames 1 and 2 follow each other for 2000 samples, frame 3 has none and ends the run, and
    // the block of frame 4 starts at 3 * kFrame.
    EXPECT_EQ((Runs{{0, 2000}, {3 * kFrame, 1000}}), Render(cases[1].moved).Runs());
}

TEST_F(SoundtrackTest, ClipsRunTheirOwnTimelinesWhileOnStage)
{
    struct Case {
        const char* what;
        Bytes tags;
        Runs runs;
    };
    const Bytes a = Sound(1, 1000, 100);
    // Clip 10: a sound in frame 1 of 2. Clip 11: a stream of two frames'
    // time in each of its 2 frames. Clip 12 holds clip 10.
    const Bytes clips = Concat({a, Sprite(10, 2, Concat({Start(1), Frame(), Frame()})),
                                Sprite(11, 2, Concat({StreamHead(kPcm44Mono, kFrame), Block(1000, 2 * kFrame), Frame(),
                                                      Block(1000, 2 * kFrame), Frame()})),
                                Sprite(12, 1, Concat({Place(1, 10), Frame()}))});
    // In the first case clip 10 enters in main frame 2, shows its frame 2 in main frame 3 and is
    // back on its frame 1 in main frame 4, hence the sounds at kFrame and 3 * kFrame; the removal
    // in frame 5 prevents the next. In the second case clip 12 has a single frame that repeats,
    // yet the clip 10 inside it goes on instead of being placed anew, or it would sound in every
    // frame from 2 * kFrame on and not in every second one.
    const Case cases[] = {
        {"placed, looping, removed",
         Concat({clips, Frame(), Place(1, 10), Frame(), Frame(), Frame(), Remove(1), Frame(), Frame()}),
         {{kFrame, 100}, {3 * kFrame, 100}}},
        {"another character at its depth removes it",
         Concat({clips, Place(1, 10), Frame(), Frame(), Place(1, 12), Frame(), Frame(), Frame()}),
         {{0, 100}, {2 * kFrame, 100}, {4 * kFrame, 100}}},
        {"its stream plays while it is on stage, and stops when it leaves",
         Concat({clips, Frame(), Place(2, 11), Frame(), Frame(), Remove(2), Frame(), Frame()}),
         {{kFrame, 2 * kFrame}}},
        {"a sound it started plays on after it is removed",
         Concat({Sound(1, 1000, 3 * kFrame), Sprite(10, 1, Concat({Start(1), Frame()})), Place(1, 10), Frame(),
                 Remove(1), Frame()}),
         {{0, 3 * kFrame}}},
    };
    for (const Case& c : cases) {
        // Only the runs are compared. The last case shows the difference from a stream: an event
        // sound belongs to the mix once it has started, and outlasts both its clip and the two
        // frames of the movie.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.runs, Render(c.tags).Runs());
    }
}

// Frames of a clip: count ShowFrames, then tags and a last ShowFrame.
Bytes ClipFrames(size_t count, const Bytes& last)
{
    // The clip gets count + 1 frames, and the tags in last run in its final one, so ClipFrames(29,
    // Start(1)) makes 30 frames with a sound in frame 30.
    Bytes tags;
    for (size_t i = 0; i < count; ++i)
        tags = Concat({tags, Frame()});
    return Concat({tags, last, Frame()});
}

// When the main timeline is over, the track goes on until the clips then on stage have each
// reached their last frame once. The length is checked beside the runs because several cases
// differ in nothing but when the track ends.
TEST_F(SoundtrackTest, ClipsOnStageWhenTheMainTimelineEndsPlayUntilTheirLastFrame)
{
    struct Case {
        const char* what;
        Bytes tags;
        Runs runs;
        size_t length;
    };
    const Bytes a = Sound(1, 1000, 100);
    // The clip of 5 frames placed in main frame 2 reaches its frame 5 four frames later, at 5 *
    // kFrame, and the track ends one frame after that. In the case of the run-out, clip 11 places
    // clip 10 in its frame 2, after the main timeline has ended; clip 10 would sound in its frame
    // 3, which would be the fourth frame of the track, but clip 11 is done after three, so nothing
    // is heard.
    const Case cases[] = {
        {"4 main frames and a clip of 30 that starts its sound at its frame 30",
         Concat({a, Sprite(10, 30, ClipFrames(29, Start(1))), Place(1, 10), Frame(), Frame(), Frame(), Frame()}),
         {{29 * kFrame, 100}}, 30 * kFrame},
        {"a looping clip that has reached its last frame adds nothing",
         Concat({a, Sprite(10, 2, ClipFrames(1, Start(1))), Place(1, 10), Frame(), Frame(), Frame(), Frame()}),
         {{kFrame, 100}, {3 * kFrame, 100}}, 4 * kFrame},
        {"a clip placed in the last frame plays all its frames",
         Concat({a, Sprite(10, 5, ClipFrames(4, Start(1))), Frame(), Place(1, 10), Frame()}),
         {{5 * kFrame, 100}}, 6 * kFrame},
        {"a clip inside a clip is waited for too, as its parent loops",
         Concat({a, Sprite(10, 6, ClipFrames(5, Start(1))), Sprite(11, 3, Concat({Place(1, 10), ClipFrames(2, {})})),
                 Place(1, 11), Frame(), Frame()}),
         {{5 * kFrame, 100}}, 6 * kFrame},
        {"a clip placed in the run-out holds nothing open",
         Concat({a, Sprite(10, 10, ClipFrames(2, Start(1))), Sprite(11, 3, Concat({Frame(), Place(1, 10), Frame(), Frame()})),
                 Place(1, 11), Frame()}),
         {}, 3 * kFrame},
        {"a removed clip holds nothing open",
         Concat({a, Sprite(10, 30, ClipFrames(29, Start(1))), Place(1, 10), Frame(), Remove(1), Frame()}), {},
         2 * kFrame},
        {"a clip's stream plays on in the run-out",
         Concat({Sprite(10, 3, Concat({StreamHead(kPcm44Mono, kFrame), BlockFrames(3, kFrame)})), Place(1, 10),
                 Frame()}),
         {{0, 3 * kFrame}}, 3 * kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Track track = Render(c.tags);
        EXPECT_EQ(c.runs, track.Runs());
        EXPECT_EQ(c.length, track.Frames());
    }
}

// The label names the frame that the next ShowFrame ends, so it has to stand before that frame's
// ShowFrame.
Bytes Label(const std::string& name)
{
    return Tag(43, Concat({Text(name), {0}}));
}

// As in SymbolClass, U16(1) is the number of pairs. The name is the one attachSound looks for.
Bytes Export(unsigned id, const std::string& name)
{
    return Tag(56, Concat({U16(1), U16(id), Text(name), {0}}));
}

Bytes Stop()
{
    return DoAction({Action(0x07)});
}

// The frame counts from 0 here, so GotoFrame(1) goes to the second frame. Without play the
// timeline stops at the target; with it a second action sets the timeline going again.
Bytes GotoFrame(unsigned frame, bool play = false)
{
    return DoAction({Action(0x81, U16(frame)), play ? Action(0x06) : Bytes()});
}

// The three sounds differ in length, so a run's length tells which frame of the clip was played:
// 100 for frame 2, 200 for frame 3 and 400 for frame 4. The scripts differ from case to case while
// the clip stays the same, except where a case is about the main timeline or needs a clip of its
// own.
TEST_F(SoundtrackTest, FrameActionsMoveTheirTimelines)
{
    struct Case {
        const char* what;
        Bytes tags;
        Runs runs;
        size_t length;  // 0: the main timeline's 6 frames
    };
    // Sounds 1, 2, 3 sound 100, 200 and 400 long at levels 1000, 2000, 4000.
    const Bytes sounds = Concat({Sound(1, 1000, 100), Sound(2, 2000, 200), Sound(3, 4000, 400)});
    // A clip of 4 frames with a sound in each of its frames 2 to 4, the
    // last two labelled; frame 1's script is the case's.
    auto clip = [&](const Bytes& script) {
        return Concat({sounds,
                       Sprite(10, 4,
                              Concat({script, Frame(), Start(1), Frame(), Label("Two"), Start(2), Frame(),
                                      Label("three"), Start(3), Frame()})),
                       Place(1, 10)});
    };
    const Bytes six = Concat({Frame(), Frame(), Frame(), Frame(), Frame(), Frame()});
    // With no script the six main frames show the clip's frames 1, 2, 3, 4, 1, 2, which gives the
    // sounds of the first case. A goto takes no time: with GotoFrame(1, true) frame 1 hands over
    // to frame 2 at time 0, so the 100 sounds there and frame 1 never takes up a frame of the
    // track. On the main timeline the jump from frame 1 to frame 3 leaves two frames of the four,
    // hence 2 * kFrame. A jump back there would repeat for ever, so it ends the run after its
    // third frame.
    const Case cases[] = {
        {"without actions the clip plays its frames in turn",
         Concat({clip({}), six}),
         {{kFrame, 100}, {2 * kFrame, 200}, {3 * kFrame, 400}, {5 * kFrame, 100}},
         0},
        {"a clip stopped on frame 1 plays none of its later frames", Concat({clip(Stop()), six}), {}, 0},
        {"gotoAndPlay runs the target frame at once, then plays on",
         Concat({clip(GotoFrame(1, true)), six}),
         {{0, 100}, {kFrame, 200}, {2 * kFrame, 400}, {3 * kFrame, 100}, {4 * kFrame, 200}, {5 * kFrame, 400}},
         0},
        {"GotoLabel goes to the labelled frame, whatever its case, and stops",
         Concat({clip(DoAction({Action(0x8C, Concat({Text("THREE"), {0}}))})), six}),
         {{0, 400}},
         0},
        {"a label the clip lacks moves nothing",
         Concat({clip(DoAction({Action(0x8C, Concat({Text("four"), {0}}))})), six}),
         {{kFrame, 100}, {2 * kFrame, 200}, {3 * kFrame, 400}, {5 * kFrame, 100}},
         0},
        {"NextFrame goes one frame and stops", Concat({clip(DoAction({Action(0x04)})), six}), {{0, 100}}, 0},
        {"GotoFrame2 with a pushed frame number counts from 1",
         Concat({clip(DoAction({Push({PushInt(3)}), Action(0x9F, {0})})), six}),
         {{0, 200}},
         0},
        {"GotoFrame2 with a pushed label, and play",
         Concat({clip(DoAction({Push({PushString("two")}), Action(0x9F, {1})})), six}),
         {{0, 200}, {kFrame, 400}, {2 * kFrame, 200}, {3 * kFrame, 400}, {4 * kFrame, 200}, {5 * kFrame, 400}},
         0},
        {"WaitForFrame finds its frame loaded",
         Concat({clip(DoAction({Action(0x8A, Concat({U16(3), {1}})), Action(0x07)})), six}),
         {},
         0},
        {"a Stop on the main timeline is passed",
         Concat({sounds, Stop(), Frame(), Start(1), Frame(), Frame()}),
         {{kFrame, 100}},
         3 * kFrame},
        {"a gotoAndStop on the main timeline goes on from its target",
         Concat({sounds, GotoFrame(2), Frame(), Start(1), Frame(), Start(2), Frame(), Start(3), Frame()}),
         {{0, 200}, {kFrame, 400}},
         2 * kFrame},
        {"a goto back on the main timeline ends its run",
         Concat({sounds, Start(1), Frame(), Frame(), GotoFrame(0, true), Frame(), Start(2), Frame()}),
         {{0, 100}},
         3 * kFrame},
        {"StopSounds stops what plays",
         Concat({Sound(1, 1000, 10 * kFrame), Start(1), Frame(), Frame(), DoAction({Action(0x09)}), Frame()}),
         {{0, 2 * kFrame}},
         3 * kFrame},
        {"PreviousFrame runs frame 1 again, with its sounds",
         Concat({sounds, Sprite(10, 2, Concat({Start(1), Frame(), DoAction({Action(0x05)}), Frame()})), Place(1, 10),
                 Frame(), Frame(), Frame()}),
         {{0, 100}, {kFrame, 100}},
         3 * kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Track track = Render(c.tags);
        EXPECT_EQ(c.runs, track.Runs());
        EXPECT_EQ(c.length != 0 ? c.length : 6 * kFrame, track.Frames());
        // Even the label that does not exist is an action followed to its end, not one left out.
        EXPECT_EQ(0u, track.report.actions.nLeftOut);
    }
}

// Two voices of 20000 add up to more than 32767, so songs that overlap show in the count of
// clipped samples. Each song loops 100 times, 100000 samples, far longer than the track, so each
// one still sounds when the next starts.
TEST_F(SoundtrackTest, AJukeboxStoppedOnItsFirstFramePlaysNoneOfItsSongs)
{
    // One looping song per labelled frame, loud enough to clip together.
    Bytes songs;
    Bytes frames;
    for (unsigned id = 1; id <= 4; ++id) {
        songs = Concat({songs, Sound(id, 20000, 1000)});
        frames = Concat({frames, Label("song" + std::to_string(id)), Start(id, Cut(-1, -1, 100)), Frame()});
    }
    const Bytes main = Concat({Frame(), Frame(), Frame()});
    // The same clip without its Stop is rendered first, to show that these songs do overlap and
    // clip; otherwise the silence of the second movie would prove little.
    const Track played = Render(Concat({songs, Sprite(10, 5, Concat({Frame(), frames})), Place(1, 10), main}));
    EXPECT_GT(played.report.nClipped, 0u);
    const Track jukebox = Render(Concat({songs, Sprite(10, 5, Concat({Stop(), Frame(), frames})), Place(1, 10), main}));
    EXPECT_TRUE(jukebox.Runs().empty());
    EXPECT_EQ(0u, jukebox.report.nClipped);
    EXPECT_EQ(0u, jukebox.report.nStarts);
}

TEST_F(SoundtrackTest, GotosRebuildTheDisplayListAndEndWhenAClipKeepsJumping)
{
    // Clip 11: a stream that sounds while it is on stage. Clip 20 places it
    // in its frame 2 and goes back to frame 1 from its frame 3: the stream
    // leaves the stage with the goto, and comes back with frame 2.
    const Bytes stream = Sprite(11, 1, Concat({StreamHead(kPcm44Mono, kFrame), Block(1000, kFrame), Frame()}));
    // Clip 20 shows its frame 1 at time 0 and its frame 2, with the stream, at kFrame. At 2 *
    // kFrame its frame 3 jumps to frame 1, where nothing has been placed yet, so the stream falls
    // silent until frame 2 comes round again at 3 * kFrame. If the goto left the display list as
    // it was, the stream would run through without a gap.
    const Track rebuilt =
        Render(Concat({stream, Sprite(20, 3, Concat({Frame(), Place(1, 11), Frame(), GotoFrame(0, true), Frame()})),
                       Place(1, 20), Frame(), Frame(), Frame(), Frame(), Frame()}));
    EXPECT_EQ((Runs{{kFrame, kFrame}, {3 * kFrame, kFrame}}), rebuilt.Runs());

    // Two frames that go to each other at once, for ever: each goto queues
    // the other frame's script.
    const Track jumping = Render(Concat(
        {Sound(1, 1, 10), Sprite(10, 2, Concat({Start(1), GotoFrame(1, true), Frame(), GotoFrame(0, true), Frame()})),
         Place(1, 10), Frame(), Frame()}));
    // The jumps are given up at a bound and reported, and the timeline still goes on: the track
    // has the length of its two main frames.
    EXPECT_TRUE(jumping.LeftOutMentions("beyond 256"));
    EXPECT_EQ(2 * kFrame, jumping.Frames());
}

// The levels of the sounds differ by a factor of ten, so a sum tells which of them are playing:
// 1100 is "one" with a sound of 100, 1000 is "one" alone and 100 is the other one alone.
TEST_F(SoundtrackTest, FrameScriptsStartAndStopSoundsThroughSoundObjects)
{
    struct Case {
        const char* what;
        Bytes frames;                                  // the main timeline: 4 frames
        std::vector<std::pair<size_t, short>> levels;  // where the left channel has what level
        const char* leftOut;
    };
    // "one" sounds 1000 for 4 frames, "two" 100 for 4410 frames (0.1 s).
    const Bytes sounds = Concat({Sound(1, 1000, 4 * kFrame), Sound(2, 100, 4410), Export(1, "one"), Export(2, "two")});
    // The pieces most cases share: make a Sound in the variable s, attach "one" to it, start it.
    const Bytes s = NewSound("s");
    const Bytes one = CallMethod("s", "attachSound", {PushString("one")});
    const Bytes start = CallMethod("s", "start");
    const Bytes last = Concat({Frame(), Frame()});
    // Where the numbers come from: sound "two" has 4410 samples and an offset of 0.05 s skips
    // 2205, so 2205 are left and the last is at 2204. With three loops, each from the offset, it
    // is 3 * 2205 = 6615 samples. A volume of 50 halves the whole mix, 1100 to 550, even for the
    // sound that a tag started. A check just before a change and one right at it fix the change to
    // the very sample.
    const Case cases[] = {
        {"start()",
         Concat({DoAction({s, one, start}), Frame(), Frame(), last}),
         {{0, 1000}, {4 * kFrame - 1, 1000}, {4 * kFrame, 0}},
         nullptr},
        {"start(secondOffset) plays from there",
         Concat({DoAction({s, CallMethod("s", "attachSound", {PushString("two")}),
                           CallMethod("s", "start", {PushDouble(0.05)})}),
                 Frame(), Frame(), last}),
         {{0, 100}, {2204, 100}, {2205, 0}},
         nullptr},
        {"start(secondOffset, loops): each loop from the offset",
         Concat({DoAction({s, CallMethod("s", "attachSound", {PushString("two")}),
                           CallMethod("s", "start", {PushDouble(0.05), PushInt(3)})}),
                 Frame(), Frame(), last}),
         {{6614, 100}, {6615, 0}},
         nullptr},
        {"a Sound made in frame 1 starts in frame 2",
         Concat({DoAction({s, one}), Frame(), DoAction({start}), Frame(), last}),
         {{kFrame - 1, 0}, {kFrame, 1000}},
         nullptr},
        {"stop() of a Sound without a target stops every sound",
         Concat({DoAction({s, one, start}), Start(2), Frame(), DoAction({CallMethod("s", "stop")}), Frame(), last}),
         {{0, 1100}, {kFrame, 0}},
         nullptr},
        {"stop(name) stops that sound only",
         Concat({Sound(3, 100, 4 * kFrame), DoAction({s, one, start}), Start(3), Frame(),
                 DoAction({CallMethod("s", "stop", {PushString("one")})}), Frame(), last}),
         {{0, 1100}, {kFrame, 100}},
         nullptr},
        {"setVolume of a Sound without a target sets the whole mix's level",
         Concat({Sound(3, 100, 4 * kFrame), DoAction({s, one, start}), Start(3), Frame(),
                 DoAction({CallMethod("s", "setVolume", {PushInt(50)})}), Frame(), last}),
         {{kFrame - 1, 1100}, {kFrame, 550}},
         nullptr},
        {"a Sound with a target speaks for its own sounds only",
         Concat({Sound(3, 100, 4 * kFrame), DoAction({s, one, start}), Start(3),
                 DoAction({NewSound("t", Concat({Push({PushString("this")}), Action(0x1C)})),
                           CallMethod("t", "setVolume", {PushInt(0)})}),
                 Frame(), last, last}),
         {{0, 1100}},
         nullptr},
        {"stopAllSounds()",
         Concat({DoAction({s, one, start}), Frame(),
                 DoAction({Push({PushInt(0), PushString("stopAllSounds")}), Action(0x3D), Action(0x17)}), Frame(),
                 last}),
         {{kFrame - 1, 1000}, {kFrame, 0}},
         nullptr},
        {"the constant pool, registers and DefineLocal",
         Concat(
             {DoAction({ConstantPool({"s", "one", "attachSound", "start"}), Push({PushConstant(1)}), Action(0x87, {1}),
                        Action(0x17), Push({PushConstant(0), PushInt(0), PushString("Sound")}), Action(0x40),
                        Action(0x3C), Push({PushRegister(1), PushInt(1), PushConstant(0)}), Action(0x1C),
                        Push({PushConstant(2)}), Action(0x52), Action(0x17), Push({PushInt(0), PushConstant(0)}),
                        Action(0x1C), Push({PushConstant(3)}), Action(0x52), Action(0x17)}),
              Frame(), Frame(), last}),
         {{0, 1000}},
         nullptr},
        {"a branch on what the viewer decides cuts the script short",
         Concat({DoAction({s, one, Push({PushString("_xmouse")}), Action(0x1C), Action(0x9D, U16(0)), start}), Frame(),
                 Frame(), last}),
         {{0, 0}},
         "a branch on something it cannot tell"},
        {"an unknown linkage name",
         Concat({DoAction({s, CallMethod("s", "attachSound", {PushString("three")}), start}), Frame(), Frame(), last}),
         {{0, 0}},
         "three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Track track = Render(Concat({sounds, c.frames}));
        // Left answers 0 past the end of the track, so a level of 0 at 4 * kFrame also holds when
        // the track simply ends there.
        for (const auto& level : c.levels)
            EXPECT_EQ(level.second, track.Left(level.first)) << "at " << level.first;
        if (c.leftOut != nullptr) {
            EXPECT_TRUE(track.LeftOutMentions(c.leftOut));
            EXPECT_GT(track.report.actions.nLeftOut, 0u);
        } else {
            // GoogleTest evaluates the streamed message only when the check fails, that is, when
            // the list has an entry; front() is not called on an empty list.
            EXPECT_TRUE(track.report.leftOut.empty()) << track.report.leftOut.front();
            EXPECT_EQ(0u, track.report.actions.nLeftOut);
            // Some action has to have been carried out, or a script that was skipped without a
            // word could pass.
            EXPECT_GT(track.report.actions.nHonoured, 0u);
        }
    }
}

// Frame scripts as a player runs them: each case a small movie and the
// sounds a viewer hears from it, with what the track names as left out.
TEST_F(SoundtrackTest, FrameScriptsAreFollowedAsAPlayerRunsThem)
{
    // A case passes on three counts: where sound is heard, how many starts there were, and what
    // the report names as left out. A script that ends early for the wrong reason can give the
    // right silence, and then the last of these tells the two apart.
    struct Case {
        const char* what;
        Bytes tags;
        Runs runs;
        const char* leftOut;  // null: nothing left out
        int starts;           // -1: not counted
    };
    // "one" and "two" sound 100 frames; a script starts them by name.
    const Bytes sounds = Concat({Sound(1, 1000, 100), Export(1, "one"), Sound(2, 2000, 100), Export(2, "two")});
    // Makes a new Sound in s on each call, so a script may use it repeatedly and for different
    // names.
    const auto play = [](const std::string& name) {
        return Concat({NewSound("s"), CallMethod("s", "attachSound", {PushString(name)}), CallMethod("s", "start")});
    };
    // Six more frames after a case's own tags give time for a wrong sound to show: a clip that
    // should have stopped would reach its frame 2 within them.
    const Bytes six = Concat({Frame(), Frame(), Frame(), Frame(), Frame(), Frame()});
    const Bytes yes = Push({Bytes{5, 1}});
    const Bytes stop = Action(0x07);
    const Bytes getTimer = Concat({Push({PushInt(0), PushString("getTimer")}), Action(0x3D)});
    // Clip 10: stopped on its frame 1, "one" on its frame 2.
    const Bytes stopped = Sprite(10, 2, Concat({DoAction({stop}), Frame(), Start(1), Frame()}));
    // Place with an instance name added, which paths such as "_root.music" and "/music" need in
    // order to find the clip.
    const auto placeNamed = [](unsigned depth, unsigned character, const std::string& name) {
        return Tag(26, Concat({{0x22}, U16(depth), U16(character), Text(name), {0}}));
    };
    // A clip placed with clip events: each handler its events and actions.
    const auto placeWithEvents = [](unsigned depth, unsigned character, std::vector<std::pair<unsigned, Bytes>> events) {
        // Each handler is written as its event flags, the length of its actions and the actions;
        // all gathers the flags of the handlers for the field in front of them. A U32(0) in place
        // of another handler's flags closes the list.
        Bytes handlers;
        unsigned all = 0;
        for (const auto& event : events) {
            // The zero byte that ends the actions is counted in the length, so it has to be added
            // before size() is taken.
            const Bytes actions = Concat({event.second, {0}});
            handlers = Concat({handlers, U32(event.first), U32(actions.size()), actions});
            all |= event.first;
        }
        return Tag(26, Concat({{0x82}, U16(depth), U16(character), U16(0), U32(all), handlers, U32(0)}), true);
    };
    const unsigned kLoad = 0x01;
    const unsigned kEnterFrame = 0x02;
    // ifFrameLoaded(3) { tellTarget("/") { loaded = 1 } gotoAndPlay(3) }
    const Bytes preloader =
        DoAction({Action(0x8A, Concat({U16(2), {6}})), Action(0x8B, Concat({Text("/"), {0}})),
                  Push({PushString("loaded"), PushInt(1)}), Action(0x1D), Action(0x8B, {0}), Push({PushInt(3)}),
                  Action(0x9F, {1})});
    // The wait on getTimer(), traced: frames last 83.3 ms. Frame 3 comes first at 2 * kFrame, 167
    // ms, and goes back to frame 2, whose sound starts at that same time. This repeats at 250, 333
    // and 417 ms. At 6 * kFrame exactly 500 ms have passed, which is no longer less than 500, so
    // frame 3 lets go and sound 2 plays at 7 * kFrame: six starts. In the preloader above, the 6
    // is the number of actions skipped when the frame is not loaded, so it has to change with the
    // list.
    const Case cases[] = {
        // What is undefined, and what is unknown.
        {"a member set on a clip nothing placed does nothing, and the script goes on",
         Concat({sounds,
                 Sprite(10, 2,
                        Concat({DoAction({Get("_root"), Push({PushString("Character")}), Action(0x4E),
                                          Push({PushString("FINI"), Bytes{5, 0}}), Action(0x4F), stop}),
                                Frame(), Start(1), Frame()})),
                 Place(1, 10), six}),
         {}, nullptr, 0},
        {"what the viewer decides goes on in straight-line code",
         Concat({sounds, Sprite(10, 2, Concat({DoAction({Push({PushString("x")}), Get("_xmouse"), Action(0x1D), stop}),
                                               Frame(), Start(1), Frame()})),
                 Place(1, 10), six}),
         {}, nullptr, 0},
        {"a decision on what the viewer decides stops the script",
         Concat({sounds, Sprite(10, 2, Concat({DoAction({If(Get("_xmouse"), stop), stop}), Frame(), Start(1), Frame()})),
                 Place(1, 10), six}),
         {{kFrame, 100}, {3 * kFrame, 100}, {5 * kFrame, 100}}, "a branch on something it cannot tell", -1},
        {"a name nothing could have set is undefined",
         Concat({sounds, DoAction({If(Concat({Get("flag"), Action(0x12)}), play("one"))}), six}),
         {{0, 100}}, nullptr, 1},
        {"a name that a script cut short might have set is unknown",
         Concat({sounds, DoAction({Action(0x2A), Set("flag", PushInt(1))}), Frame(),
                 DoAction({If(Concat({Get("flag"), Action(0x12)}), play("one"))}), six}),
         {}, "a branch on something it cannot tell", 0},
        // The clock.
        {"a wait on getTimer() plays out as the viewer hears it",
         Concat({sounds, DoAction({Push({PushString("start")}), getTimer, Action(0x1D)}), Frame(), Start(1), Frame(),
                 DoAction({If(Concat({getTimer, Get("start"), Action(0x0B), Push({PushInt(500)}), Action(0x48)}),
                              Concat({Push({PushInt(2)}), Action(0x9F, {1})}))}),
                 Frame(), Start(2), Frame(), Frame()}),
         {{kFrame, 100}, {2 * kFrame, 100}, {3 * kFrame, 100}, {4 * kFrame, 100}, {5 * kFrame, 100}, {7 * kFrame, 100}},
         nullptr, 6},
        // Branches and loops.
        {"a clip frame reached three times starts its music once",
         Concat({sounds,
                 Sprite(10, 2,
                        Concat({DoAction({If(Concat({Get("played"), Action(0x12)}),
                                             Concat({Set("played", Bytes{5, 1}), play("one")}))}),
                                Frame(), Frame()})),
                 Place(1, 10), six}),
         {{0, 100}}, nullptr, 1},
        {"a loop on what the movie set",
         Concat({sounds, DoAction({Set("i", PushInt(0)),
                                   While(Concat({Get("i"), Push({PushInt(3)}), Action(0x48)}),
                                         Concat({play("one"), Push({PushString("i")}), Get("i"), Action(0x50),
                                                 Action(0x1D)}))}),
                 six}),
         {{0, 100}}, nullptr, 3},
        {"a loop that never ends stops at the bound on a frame's records",
         Concat({sounds, DoAction({While(yes, {}), play("one")}), Frame(), DoAction({play("two")}), six}),
         {{kFrame, 100}}, "beyond 100000", 1},
        // The script's own functions.
        {"a function defined and called",
         Concat({sounds, DoAction({Function("go", {"n"}, If(Get("n"), play("one"))), CallFunction("go", {Bytes{5, 1}})}), six}),
         {{0, 100}}, nullptr, 1},
        {"a DefineFunction2 with its parameters in registers",
         Concat({sounds, DoAction({Function2("go", {"n"}, If(Push({PushRegister(1)}), play("one"))),
                                   CallFunction("go", {Bytes{5, 1}})}),
                 six}),
         {{0, 100}}, nullptr, 1},
        {"a function defined in one frame and called in a later one",
         Concat({sounds, DoAction({Function("go", {}, play("one"))}), Frame(), DoAction({CallFunction("go")}), six}),
         {{kFrame, 100}}, nullptr, 1},
        {"calls within calls stop at their depth",
         Concat({sounds, DoAction({Function("f", {}, CallFunction("f")), CallFunction("f"), play("one")}), six}), {},
         "calls deeper than 64", 0},
        // Other timelines by name.
        {"a clip by its instance name", Concat({sounds, stopped, placeNamed(1, 10, "music"), Frame(),
                                                 DoAction({CallMethod("music", "gotoAndPlay", {PushInt(2)})}), six}),
         {{kFrame, 100}}, nullptr, 1},
        // play() moves the clip on in the next frame.
        {"a clip by a dot path from _root",
         Concat({sounds, stopped, placeNamed(1, 10, "Music"), Frame(), DoAction({CallMethod("_root.music", "play")}),
                 six}),
         {{2 * kFrame, 100}}, nullptr, 1},
        {"tellTarget by a slash path",
         Concat({sounds, stopped, placeNamed(1, 10, "music"), Frame(),
                 DoAction({Action(0x8B, Concat({Text("/music"), {0}})), Action(0x06), Action(0x8B, {0})}), six}),
         {{2 * kFrame, 100}}, nullptr, 1},
        {"tellTarget by a string built at run time (SetTarget2)",
         Concat({sounds, stopped, placeNamed(1, 10, "music"), Frame(),
                 DoAction({Push({PushString("_root."), PushString("music")}), Action(0x47), Action(0x20), Action(0x06),
                           Action(0x8B, {0})}),
                 six}),
         {{2 * kFrame, 100}}, nullptr, 1},
        {"a preloader's tellTarget inside ifFrameLoaded, and its goto",
         Concat({sounds, preloader, Frame(), DoAction({Action(0x05)}), Frame(), Start(1), Frame(), Frame()}),
         {{0, 100}}, nullptr, 1},
        // The order in a frame.
        {"a clip placed in a frame runs its frame 1's script at its PlaceObject's place",
         Concat({sounds, Sprite(10, 1, Concat({DoAction({Set("_root.ready", PushInt(1))}), Frame()})), Place(1, 10),
                 DoAction({If(Get("ready"), play("one"))}), six}),
         {{0, 100}}, nullptr, 1},
        {"and not before it",
         Concat({sounds, Sprite(10, 1, Concat({DoAction({Set("_root.ready", PushInt(1))}), Frame()})),
                 DoAction({If(Get("ready"), play("one"))}), Place(1, 10), six}),
         {}, nullptr, 0},
        {"clips on stage run their scripts before their parent's",
         Concat({sounds, Sprite(10, 2, Concat({Frame(), DoAction({Set("_root.n", PushInt(1))}), Frame()})), Place(1, 10),
                 Frame(), DoAction({If(Get("n"), play("one"))}), six}),
         {{kFrame, 100}}, nullptr, 1},
        {"a goto on another timeline starts its sounds at once and its script after the caller's",
         Concat({sounds,
                 Sprite(10, 3,
                        Concat({DoAction({stop}), Frame(), Frame(), Start(2),
                                DoAction({Set("_root.heard", PushInt(1))}), Frame()})),
                 placeNamed(1, 10, "music"), Frame(),
                 DoAction({CallMethod("music", "gotoAndStop", {PushInt(3)}), If(Get("heard"), play("one"))}), six}),
         {{kFrame, 100}}, nullptr, 1},
        // DoInitAction.
        {"DoInitAction runs before the other scripts of frame 1, on the main timeline",
         Concat({sounds, Sprite(10, 1, Frame()), DoAction({If(Get("x"), play("one"))}),
                 DoInitAction(10, {Set("x", PushInt(1))}), six}),
         {{0, 100}}, nullptr, 1},
        {"DoInitAction on a later frame runs when its frame is reached",
         Concat({sounds, Sprite(10, 1, Frame()), Frame(), DoAction({If(Get("y"), play("one"))}), Frame(),
                 DoAction({If(Get("y"), play("two"))}), DoInitAction(10, {Set("y", PushInt(1))}), six}),
         {{2 * kFrame, 100}}, nullptr, 1},
        // What stays out.
        {"onClipEvent(load) runs in the frame that places its clip",
         Concat({sounds, Sprite(10, 1, Frame()), placeWithEvents(1, 10, {{kLoad, Set("_root.loaded", PushInt(1))}}),
                 DoAction({If(Get("loaded"), play("one"))}), six}),
         {{0, 100}}, nullptr, 1},
        {"onClipEvent(enterFrame) is not run, and what it sets is unknown",
         Concat({sounds, Sprite(10, 1, Frame()), placeWithEvents(1, 10, {{kEnterFrame, Set("_root.go", PushInt(1))}}),
                 Frame(), DoAction({If(Concat({Get("go"), Action(0x12)}), play("one"))}), six}),
         {}, "a branch on something it cannot tell", 0},
        {"setInterval is named, and the script goes on",
         Concat({sounds, DoAction({Function("tick", {}, {}), CallFunction("setInterval", {PushString("tick"),
                                                                                           PushInt(100)}),
                                   play("one")}),
                 six}),
         {{0, 100}}, "setInterval", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Track track = Render(c.tags);
        EXPECT_EQ(c.runs, track.Runs());
        // Starts at the same time merge into one run, so the runs alone cannot count them: the
        // loop that plays "one" three times shows {0, 100} just as a single start does. The cast
        // is safe from wrapping because -1 has been ruled out.
        if (c.starts >= 0) {
            EXPECT_EQ(static_cast<unsigned>(c.starts), track.report.nStarts);
        }
        if (c.leftOut != nullptr) {
            // Here the check fails when no entry matches, and then the list may well be empty, so
            // the message looks before it takes the first entry.
            EXPECT_TRUE(track.LeftOutMentions(c.leftOut)) << (track.report.leftOut.empty() ? "" : track.report.leftOut[0]);
        } else {
            EXPECT_TRUE(track.report.leftOut.empty()) << track.report.leftOut.front();
            EXPECT_EQ(0u, track.report.actions.nLeftOut);
        }
    }
}

// Heard by the player alone: ten minutes of a track would be a large fixture.
class Listener final : public ISoundListener {
public:
    // The sounds and their times are dropped; only what the player reports as left out is kept, as
    // that and the end time are what the test needs.
    void PlayUntil(SoundTime) override {}
    void StartSound(const SSoundDefinition&, const SSoundInfo&, SoundTime, const SStarter&) override {}
    void StreamHead(unsigned, const SStreamHead&) override {}
    void StreamBlock(unsigned, DWORD, DWORD, SoundTime) override {}
    void StreamEnd(unsigned, SoundTime) override {}
    void StopSounds(SoundTime) override {}
    void ScriptSound(const SScriptSound&, SoundTime) override {}
    void LeftOut(const std::string& what) override { leftOut.push_back(what); }
    std::vector<std::string> leftOut;
};

// The condition is the negation of "getTimer() is less than 0", which holds however long the movie
// runs, so without a bound the player would go back from frame 2 for ever.
TEST_F(SoundtrackTest, AWaitOnTheClockEndsAfterTenMinutesOfTrack)
{
    // Frame 2 goes back to frame 1 for as long as getTimer() is not negative.
    const Bytes getTimer = Concat({Push({PushInt(0), PushString("getTimer")}), Action(0x3D)});
    const Bytes tags = Concat({Frame(), DoAction({If(Concat({getTimer, Push({PushInt(0)}), Action(0x48), Action(0x12)}),
                                                     Concat({Push({PushInt(1)}), Action(0x9F, {1})}))}),
                               Frame()});
    MovieHeader header;
    CSwf swf;
    ASSERT_EQ(2, swf.ReadSwf(Put("movie.swf", PlainMovie(header, tags)).c_str()));
    SMovieModel model;
    ASSERT_TRUE(BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model));
    Listener listener;
    // The rate is given in 1/256 frames a second, as in Render, so 12 * 256 is 12 frames a second.
    CTimelinePlayer player(model, 12 * 256, listener);
    const SoundTime end = player.PlayAll();
    // The end may lie a little past ten minutes, since the bound is met at some frame and not at
    // an exact sample; a second of room is enough for that.
    EXPECT_GE(end, 600u * kMixRate);
    EXPECT_LE(end, 601u * kMixRate);
    // The wait is named once, however many times the script came back to it, so the index below is
    // valid only after this check.
    ASSERT_EQ(1u, listener.leftOut.size());
    EXPECT_NE(std::string::npos, listener.leftOut[0].find("waits on the clock beyond 10 minutes"));
}

// A script may stop in the middle of an action or of its operands. Whole actions before the cut
// still run, and the half one must neither be run nor read past the end of its tag.
TEST_F(SoundtrackTest, AFrameScriptCutAnywhereIsFollowedOnlyAsFarAsItGoes)
{
    const Bytes script =
        Concat({ConstantPool({"s", "one"}), NewSound("s"), CallMethod("s", "attachSound", {PushConstant(1)}),
                CallMethod("s", "start", {PushInt(0), PushInt(2)})});
    const Bytes sound = Concat({Sound(1, 1000, 100), Export(1, "one")});
    // The loop runs up to and including the full size, so it covers both an empty script and the
    // whole one.
    for (size_t cut = 0; cut <= script.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Track track = Render(Concat(
            {sound, Tag(12, Bytes(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(cut)), true), Frame()}));
        // The start is heard only once its CallMethod is whole.
        EXPECT_EQ(cut + 1 >= script.size() ? 1u : 0u, track.report.nStarts);
        // The two loops of 100 samples give one run of 200. One byte may be missing because the
        // start has been made by the time the last byte of the script, which comes after the call
        // itself, would be read.
        EXPECT_EQ(cut + 1 >= script.size() ? (Runs{{0, 200}}) : Runs{}, track.Runs());
    }
}

TEST_F(SoundtrackTest, EveryStartPlacedIsACueWithTheEndItPlayedTo)
{
    // Sound 1 is exported under a name with a tab and a stray byte; sound 2
    // is started by clip 10 in its frame 2, not again by a "no multiple"
    // start while it plays, and stopped by a sync stop.
    const Bytes tags = Concat({Sound(1, 1000, 100), Sound(2, 1000, 10 * kFrame),
                               Tag(56, Concat({U16(1), U16(1), Text("bo\tom\xFF"), {0}})),
                               Sprite(10, 3, Concat({Frame(), Start(2), Frame(), Frame()})),
                               Start(1, Cut(-1, -1, 3)), Frame(), Place(1, 10), Frame(), Frame(),
                               Start(2, NoMultiple()), Frame(), Start(2, SyncStop()), Frame()});
    const Track track = Render(tags);
    // What a cue should hold: when it started and where it really ended, in samples of the mix,
    // the main timeline's frame, the sound and who started it.
    struct Expected {
        SoundTime time;
        SoundTime end;
        unsigned long long frame;
        WORD id;
        const char* name;
        SStarter starter;
    };
    // Sound 1 loops three times: 3 * 100 = 300. Clip 10 enters in main frame 2, so its frame 2
    // falls in main frame 3, at 2 * kFrame, and that main frame is the one recorded. The sync stop
    // in main frame 5 ends sound 2 at 4 * kFrame, well before its own 10 * kFrame. Neither the
    // dropped "no multiple" start nor the stop makes a cue.
    const Expected expected[] = {
        {0, 300, 1, 1, "bo\tom\xFF", SStarter()},
        {2 * kFrame, 4 * kFrame, 3, 2, "", SStarter{SStarter::kClip, 10}},
    };
    const std::vector<SCue>& cues = track.report.cues;
    // The loop below indexes expected by the number of cues, so a wrong count has to end the test
    // here.
    ASSERT_EQ(2u, cues.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].time, cues[i].nTime);
        EXPECT_EQ(expected[i].end, cues[i].nEnd);
        EXPECT_EQ(expected[i].frame, cues[i].nFrame);
        EXPECT_EQ(expected[i].id, cues[i].nId);
        // The cue keeps the name as the movie has it, tab and stray byte included; cleaning it up
        // is left to CueLabels.
        EXPECT_EQ(expected[i].name, cues[i].name);
        EXPECT_EQ(expected[i].starter.kind, cues[i].starter.kind);
        EXPECT_EQ(expected[i].starter.nClip, cues[i].starter.nClip);
    }
    // Each line is start, end and text, parted by tabs, so a tab inside a name becomes a space,
    // and the byte that is not valid UTF-8 becomes the replacement character EF BF BD. The times
    // are seconds: 300 / 44100 = 0.006803 and 7350 / 44100 = 0.166667. A sound without a name is
    // called by its number.
    EXPECT_EQ("0.000000\t0.006803\tbo om\xEF\xBF\xBD (main, frame 1)\n"
              "0.166667\t0.333333\tsound 2 (clip 10, frame 3)\n",
              CueLabels(cues));

    // A Sound object of a frame script.
    const Track scripted =
        Render(Concat({Sound(1, 1000, 100), Export(1, "one"), Frame(),
                       DoAction({NewSound("s"), CallMethod("s", "attachSound", {PushString("one")}),
                                 CallMethod("s", "start")}),
                       Frame()}));
    ASSERT_EQ(1u, scripted.report.cues.size());
    // A sound started by a script is told from one started by a tag, and goes by its linkage name.
    // It starts at 3675 / 44100 = 0.083333 and ends 100 samples later.
    EXPECT_EQ("0.083333\t0.085601\tone (script, frame 2)\n", CueLabels(scripted.report.cues));
}

TEST_F(SoundtrackTest, AClipThatPlacesItselfEndsAtTheNestingLimit)
{
    // Each copy of clip 10 starts the sound and places another copy inside itself within the same
    // frame, so only a limit on depth lets the frame come to an end.
    const Track track = Render(Concat({Sound(1, 1, 10), Sprite(10, 1, Concat({Start(1), Place(1, 10), Frame()})),
                                       Place(1, 10), Frame()}));
    EXPECT_TRUE(track.LeftOutMentions("nested"));
    // 64 levels start the sound at once, of which 32 play.
    EXPECT_EQ(kMaxSounds, track.report.nStarts);
}

}  // namespace

namespace {

// Decoded sounds: a playing sound is shared, never decoded twice at once;
// stopped ones are kept, most recent first, only within the budget.
TEST_F(SoundtrackTest, DecodedSoundsAreKeptWithinTheirBudget)
{
    // Sound 1 and sound 2 both decode to this many bytes, 2000, so a budget of that size has room
    // for exactly one of them.
    const size_t bytes = 1000 * sizeof(short);  // each sound, decoded
    CSwf swf;
    ASSERT_EQ(2, swf.ReadSwf(Put("movie.swf", PlainMovie({}, Concat({Sound(1, 100, 1000), Sound(2, 200, 1000),
                                                                          Sound(3, 0, 10, 0xF0), Frame()})))
                                .c_str()));
    SMovieModel model;
    ASSERT_TRUE(BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model));
    const SSoundDefinition& one = *model.Sound(1);
    const SSoundDefinition& two = *model.Sound(2);
    // Set to true beforehand, so that the check after the first Get shows that a successful call
    // clears it.
    bool first = true;

    CDecodedSounds none(swf.m_file, 0);
    std::shared_ptr<const SDecodedSound> playing = none.Get(one, &first);
    ASSERT_TRUE(playing);
    EXPECT_FALSE(first);
    EXPECT_EQ(playing->samples, std::vector<short>(1000, 100));
    // Compares the pointers, not the samples: both callers have to hold the same decoded sound.
    EXPECT_EQ(playing, none.Get(one, &first)) << "decoded again while it plays";
    // A weak pointer watches the sound without keeping it alive, so expired() tells whether the
    // cache itself still holds it.
    std::weak_ptr<const SDecodedSound> stopped = playing;
    playing.reset();
    EXPECT_TRUE(stopped.expired()) << "kept past a budget of 0";
    // A sound that was let go is decoded afresh and gives the same samples.
    EXPECT_EQ(none.Get(one, &first)->samples, std::vector<short>(1000, 100));

    CDecodedSounds room(swf.m_file, bytes);
    // The pointer that Get returns is dropped at the end of this statement, so the sound counts as
    // stopped at once and lives on only if the budget keeps it. Getting the second sound then
    // pushes the first one out.
    std::weak_ptr<const SDecodedSound> older = room.Get(one, &first);
    EXPECT_FALSE(older.expired());
    std::weak_ptr<const SDecodedSound> newer = room.Get(two, &first);
    EXPECT_TRUE(older.expired()) << "the least recently started goes first";
    EXPECT_FALSE(newer.expired());

    // The third argument limits the size of a sound that is decoded whole. One byte less than the
    // sound needs is enough to have it decoded as it plays; the entry then carries its rate,
    // channels and length, but no samples.
    CDecodedSounds limited(swf.m_file, bytes, bytes - 1);
    std::shared_ptr<const SDecodedSound> long1 = limited.Get(one, &first);
    ASSERT_TRUE(long1);
    EXPECT_TRUE(long1->bDecodedAsItPlays && long1->samples.empty()) << "past the limit, not held";
    EXPECT_EQ(44100u, long1->nRate);
    EXPECT_EQ(1, long1->nChannels);
    EXPECT_EQ(1000u, long1->nDeclaredFrames);

    const SSoundDefinition& undecodable = *model.Sound(3);
    // A sound that cannot be decoded gives a null pointer. The flag is true only for the first
    // such answer, which lets the caller report the sound once however many times it is started.
    EXPECT_FALSE(room.Get(undecodable, &first));
    EXPECT_TRUE(first);
    EXPECT_FALSE(room.Get(undecodable, &first));
    EXPECT_FALSE(first) << "named once";
}

TEST_F(SoundtrackTest, SoundsDecodedAgainSoundTheSame)
{
    // Both sounds have ended by frame 4, at 3 * kFrame: sound 1 after 100 samples and sound 2
    // after 7350. With a budget of 0 neither is still held then, so the later starts have to
    // decode them again. Sound 2 started in frame 4 ends at 5 * kFrame, just where the track does.
    const Bytes tags = Concat({Sound(1, 1000, 100), Sound(2, 2000, 2 * kFrame), Start(1), Start(2), Frame(), Frame(),
                               Frame(), Start(1, Cut(10, 60, 2)), Start(2), Frame(), Start(1), Frame()});
    SSoundtrackSettings none;
    none.nDecodedBudget = 0;
    const Track kept = Render(tags);
    EXPECT_EQ(5u * kFrame, kept.Frames());
    EXPECT_EQ(kept.pcm, Render(tags, "00 0C", none).pcm);
}

// A sound past the limit of those decoded whole is decoded by each voice as
// it plays: in and out points (past its end too), loops, envelopes, other
// rates, no-multiple and sync stop give the very same samples.
TEST_F(SoundtrackTest, SoundsDecodedAsTheyPlaySoundAsThoseDecodedWhole)
{
    // The cuts are chosen for the edges: sound 1 has 100 samples, so an in point of 200 lies past
    // its end, and sound 3 has 500 at 22.05 kHz, so an out point of 5000 does too. Sound 2 still
    // plays when its "no multiple" start comes in frame 2, and is due to end just as the sync stop
    // comes in frame 3.
    const Bytes tags = Concat({Sound(1, 1000, 100), Sound(2, 2000, 2 * kFrame), Sound(3, 3000, 500, kPcm22Mono),
                               Start(1, Cut(10, 60, 3)), Start(2),
                               Start(3, Envelope({{{0, 0, 0}}, {{800, 32768, 16384}}})), Frame(),
                               Start(2, NoMultiple()), Start(3, Cut(100, 5000, 2)), Frame(), Start(2, SyncStop()),
                               Start(1, Cut(200, -1, 5)), Start(1, Cut(-1, -1, 40)), Frame(), Frame()});
    SSoundtrackSettings asTheyPlay;
    // With a limit of 0 bytes each of the three sounds is past it, so none is decoded whole.
    asTheyPlay.nWholeSoundBytes = 0;
    const Track whole = Render(tags);
    const Track played = Render(tags, "00 0C", asTheyPlay);
    // The starts and the runs are compared first, as they tell what went wrong far better than two
    // long lists of samples that differ.
    EXPECT_EQ(whole.report.nStarts, played.report.nStarts);
    EXPECT_EQ(whole.Runs(), played.Runs());
    EXPECT_EQ(whole.pcm, played.pcm);
}

}  // namespace

namespace {

// The longest track: what would play past it is cut, and the report says
// so; a track that ends within it is whole.
TEST_F(SoundtrackTest, TheTrackIsCutAtItsLongestLength)
{
    struct Case {
        const char* what;
        Bytes tags;
        // The longest length in frames of the mix; 0 means that there is no limit.
        unsigned long long max;
        size_t length;
        bool cut;
    };
    const Bytes a = Sound(1, 1000, 100);
    // In the looping case the last frame ends at 3675, and the loop begun at 3600 would be played
    // out to 3700. The limit of 3685 falls within it, so the track is cut. A track that ends
    // exactly at the limit has lost nothing and must not be reported as cut, which is what the
    // next two cases are for.
    const Case cases[] = {
        {"frames past the limit", Concat({a, Start(1), Frame(), Frame(), Frame(), Start(1), Frame()}), kFrame + 10,
         kFrame + 10, true},
        {"a sound looping past the limit after the last frame",
         Concat({a, Start(1, Cut(-1, -1, 100)), Frame()}), kFrame + 10, kFrame + 10, true},
        {"a track that ends at the limit", Concat({a, Start(1), Frame(), Frame()}), 2 * kFrame, 2 * kFrame, false},
        {"a sound that ends at the limit", Concat({Sound(1, 1000, kFrame + 10), Start(1), Frame()}), kFrame + 10,
         kFrame + 10, false},
        {"no limit", Concat({a, Start(1), Frame(), Frame(), Frame()}), 0, 3 * kFrame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SSoundtrackSettings settings;
        settings.nMaxFrames = c.max;
        const Track track = Render(c.tags, "00 0C", settings);
        EXPECT_EQ(c.length, track.Frames());
        EXPECT_EQ(c.cut, track.report.bCut);
        // Whatever is cut at the end, the sound at the start has to be there.
        EXPECT_EQ(1000, track.Left(50));
    }
}

// 65,535 frames at 1/256 frame a second ask for six months: the frames past
// the cut are not played, and the silence after the sound is not mixed.
TEST_F(SoundtrackTest, AMovieOfMonthsEndsAtTheCut)
{
    Bytes tags = Concat({Sound(1, 1000, 100), Start(1)});
    // Built once and appended in place; joining the whole list anew for each of 65535 frames would
    // copy it that many times.
    const Bytes frame = Frame();
    for (int i = 0; i < 65535; ++i)
        tags.insert(tags.end(), frame.begin(), frame.end());
    SSoundtrackSettings settings;
    // One minute of track. At this rate a single frame lasts 256 seconds, so the cut already falls
    // within the first frame.
    settings.nMaxFrames = 60 * 44100;
    const Track track = Render(tags, "01 00", settings);
    EXPECT_TRUE(track.report.bCut);
    EXPECT_EQ(settings.nMaxFrames, track.Frames());
    // The sound of the first frame is untouched, and the rest of the minute is silence.
    EXPECT_EQ((Runs{{0, 100}}), track.Runs());
}

}  // namespace

namespace {

// A stretch of silence that is count frames long, for the gaps between sounds.
Bytes Frames(int count)
{
    Bytes frames;
    for (int i = 0; i < count; ++i) {
        const Bytes frame = Frame();
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

// The track's file: silence is held back and written when sound follows,
// so the file is the track as rendered, sample for sample, up to its last
// sound; of the silence after that, at most the longest silent tail, and
// the rest is counted as left off.
TEST_F(SoundtrackTest, TheFileEndsWithAtMostTheLongestSilentTail)
{
    struct Case {
        const char* what;
        Bytes tags;
        unsigned long long written;
        unsigned long long leftOff;
    };
    // The 7 samples keep the tail from being a whole number of frames, so a file that ended on a
    // frame's edge by chance would not pass.
    const unsigned long long tail = 2 * kFrame + 7;
    const Bytes a = Sound(1, 1000, 100);
    // In the first case the sounds start at 5 * kFrame and 11 * kFrame, and the track is 21 *
    // kFrame long. The file keeps 11 * kFrame + 100 samples up to the end of the last sound and
    // then the tail; the remaining 10 * kFrame - 100 - tail are left off. The silence between the
    // sounds is longer than the tail as well, but sound follows it, so it has to be kept whole. In
    // the last case a sound plays, yet its samples are 0, and they count as silence.
    const Case cases[] = {
        {"silence before, between and after sounds, each longer than the tail",
         Concat({a, Frames(5), Start(1), Frames(6), Start(1), Frames(10)}), 11 * kFrame + 100 + tail,
         10 * kFrame - 100 - tail},
        {"a tail within the longest", Concat({a, Start(1), Frames(2)}), 2 * kFrame, 0},
        {"sound that mixes to silence", Concat({Sound(1, 0, 100), Start(1), Frames(10)}), tail, 10 * kFrame - tail},
    };
    SSoundtrackSettings settings;
    settings.nLongestSilentTail = tail;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The track in memory, rendered with the default settings, is the reference. The file's
        // movie is made with the default header, which has to mean the same frame rate as
        // Render's, or the lengths would not agree.
        const Track track = Render(c.tags);
        CSwf swf;
        ASSERT_EQ(2, swf.ReadSwf(Put("movie.swf", PlainMovie({}, c.tags)).c_str()));
        SMovieModel model;
        ASSERT_TRUE(BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model));
        const SoundtrackResult result =
            WriteSoundtrack(swf, model, "track.wav", EAudioFormat::kWav, nullptr, nullptr, settings);
        EXPECT_EQ("", result.failure);
        EXPECT_EQ(c.leftOff, result.nSilenceLeftOff);
        EXPECT_EQ(c.written, result.report.nSamples);
        const Bytes wav = Slurp("track.wav");
        // The file is a header of 44 bytes and then four bytes a frame, two 16-bit channels. This
        // check stands before the copy because the copy reads that many bytes from the file.
        ASSERT_EQ(44 + 4 * c.written, wav.size());
        std::vector<short> pcm(2 * c.written);
        std::memcpy(pcm.data(), wav.data() + 44, 4 * c.written);
        // Only as much of the reference as the file should hold is compared.
        const std::vector<short> rendered(track.pcm.begin(), track.pcm.begin() + 2 * c.written);
        EXPECT_EQ(rendered, pcm);
        // Written and left off add up to the whole track, so no silence goes missing uncounted.
        EXPECT_EQ(track.Frames(), c.written + c.leftOff);
    }
}

}  // namespace
