// The tag walk: what a visitor is handed at the top level, inside sprites and
// from the export tables, and where lengths from the file stop it.
#include "scratch.h"
#include "tag_walk.h"

#include <cstdio>

namespace {

// Writes every visit as one line of text.
class CRecorder final : public ITagVisitor {
public:
    bool OnShowFrame() override { return Add("frame"); }
    bool OnStreamHead(DWORD sprite, const SStreamHead& head) override
    {
        return Add(Where(sprite) + " head " + Format(head.format) + " " + std::to_string(head.nSamplesPerBlock));
    }
    bool OnStreamBlock(DWORD sprite, CTagBody& body) override { return Add(Where(sprite) + " block " + Drain(body)); }
    // An incomplete sound is recorded without its id, format or count, just with whatever data can
    // be drained. The label ends in a space, so with no data the event is "sound incomplete " and
    // the expected text must keep that space.
    bool OnDefineSound(const SDefineSound& sound, CTagBody& data) override
    {
        if (!sound.bComplete)
            return Add("sound incomplete " + Drain(data));
        return Add("sound " + std::to_string(sound.nId) + " " + Format(sound.format) + " " +
                   std::to_string(sound.nSampleCount) + " " + Drain(data));
    }
    bool OnSpriteStart(WORD id) override { return Add("sprite " + std::to_string(id)); }
    bool OnSpriteEnd(WORD id) override { return Add("end " + std::to_string(id)); }
    // The name is taken by pointer and length, so the recorder doesn't rely on a terminating zero.
    bool OnExport(WORD id, const BYTE* name, DWORD length) override
    {
        return Add("export " + std::to_string(id) + " " + std::string(name, name + length));
    }

    std::vector<std::string> m_events;
    // The number of events after which the recorder asks the walk to stop; SIZE_MAX lets it run to
    // the end.
    size_t m_nStopAfter = SIZE_MAX;

private:
    bool Add(const std::string& event)
    {
        // The event is stored before the limit is checked, so the visit that stops the walk is
        // itself recorded. With a limit of 1 the first event is kept and false is returned.
        m_events.push_back(event);
        return m_events.size() < m_nStopAfter;
    }
    static std::string Where(DWORD sprite) { return sprite == kTopLevel ? "top" : std::to_string(sprite); }
    static std::string Format(const SSoundFormat& f)
    {
        char text[64];
        // Format, rate in hertz, bits and channels: the head byte 2A shows up as 2/22050/16/1.
        std::snprintf(text, sizeof text, "%u/%u/%u/%u", f.nFormat, unsigned(f.nRate), f.nBits, f.nChannels);
        return text;
    }
    // The body's bytes as text, read in two pieces to cross Peek and Read.
    static std::string Drain(CTagBody& body)
    {
        std::string text;
        BYTE first;
        if (body.Read(&first, 1) == 1)
            text += static_cast<char>(first);
        const BYTE* data;
        // Peek may hand over less than was asked for, so the loop runs until it gives nothing.
        // Without Advance it would see the same bytes again.
        while (DWORD n = body.Peek(&data, body.Left())) {
            text.append(data, data + n);
            body.Advance(n);
        }
        return text;
    }
};

class TagWalkTest : public ScratchTest {
protected:
    // Writes the tags into a movie with the default header, walks it and returns the recorded
    // events in order.
    std::vector<std::string> Walk(const Bytes& tags, DWORD options, size_t stopAfter = SIZE_MAX)
    {
        const Bytes movie = PlainMovie({}, tags);
        CRawFile file;
        EXPECT_TRUE(file.Open(Put("movie.swf", movie).c_str(), FILE_READ_DATA));
        CRecorder recorder;
        recorder.m_nStopAfter = stopAfter;
        // The tags start at 21: 8 bytes of signature, version and length, 9 of RECT, 2 of rate and
        // 2 of frame count. A default header of another size would need another offset here.
        const BOOL finished = WalkTags(file, 21, recorder, options);
        // The walk must report an early stop exactly when a limit was given, so stopAfter has to
        // be a number of events the movie really reaches.
        EXPECT_EQ(finished != FALSE, stopAfter == SIZE_MAX);
        return recorder.m_events;
    }
};

// The body is the id, a frame count fixed at 1 and the nested tags. No End tag is added; a test
// that wants one puts it in tags.
Bytes Sprite(std::uint16_t id, const Bytes& tags)
{
    return Tag(kDefineSprite, Concat({{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)}, Hex("01 00"), tags}));
}

// Builds a count, then an id and a zero-terminated name for each entry. The high bytes of the
// count and ids are written as zero, so both must stay below 256.
Bytes Names(int code, std::initializer_list<std::pair<int, std::string>> entries)
{
    Bytes body = {static_cast<std::uint8_t>(entries.size()), 0};
    for (const auto& entry : entries)
        body = Concat({body, {static_cast<std::uint8_t>(entry.first), 0}, Text(entry.second), {0}});
    return Tag(code, body);
}

constexpr int kSoundStreamHead2 = 45;
// Both tables share the layout that Names builds, and entries of both reach the visitor through
// OnExport.
constexpr int kExportAssets = 56;
constexpr int kSymbolClass = 76;

TEST_F(TagWalkTest, HandsEachVisitorWhatItAskedFor)
{
    // The frame and the sound inside the sprite must raise no event, and the block after End must
    // not be visited. The head's 40 00 is 64 samples a block.
    const Bytes clip = Sprite(7, Concat({Tag(kSoundStreamHead2, Hex("00 6E 40 00")), Tag(kSoundStreamBlock, Text("c1")),
                                         Tag(kShowFrame, {}), Tag(kDefineSound, Hex("01 00 2E 00 00 00 00")),
                                         Tag(kEnd, {}), Tag(kSoundStreamBlock, Text("after end"))}));
    // The one-byte stream head is too short and is passed over in silence, while the two-byte
    // sound is still reported, as incomplete. At the top level End does not stop the walk, so t2
    // is expected.
    const Bytes tags = Concat({Tag(kSoundStreamHead, Hex("02 2A 40 02")), Tag(kSoundStreamHead, Hex("02")),
                               Tag(kSoundStreamBlock, Text("t1")), clip, Tag(kShowFrame, {}),
                               Tag(kDefineSound, Concat({Hex("05 00 1F 00 10 00 00"), Text("snd")})),
                               Tag(kDefineSound, Hex("09 00")), Names(kExportAssets, {{5, "boom"}, {9, "two words"}}),
                               Names(kSymbolClass, {{0, "Main"}}), Tag(kEnd, {}), Tag(kSoundStreamBlock, Text("t2"))});
    const std::vector<std::string> top = {
        "top head 2/22050/16/1 576", "top block t1", "frame", "sound 5 1/44100/16/2 4096 snd", "sound incomplete ",
        "top block t2"};
    // Without the sprite and export options the clip and both name tables leave no trace, but the
    // tags after them are still found.
    EXPECT_EQ(Walk(tags, kWalkTopLevel), top);
    EXPECT_EQ(Walk(tags, kWalkSprites | kWalkExports),
              (std::vector<std::string>{"top head 2/22050/16/1 576", "top block t1", "sprite 7",
                                        "7 head 6/44100/16/1 64", "7 block c1", "end 7", "frame",
                                        "sound 5 1/44100/16/2 4096 snd", "sound incomplete ", "export 5 boom",
                                        "export 9 two words", "export 0 Main", "top block t2"}));
}

// Each case declares a length or leaves out an end, and the events show where the walk stops
// reading. In the first, a block claims 1000 bytes while its sprite has 6 left: it yields
// "inside", and the walk goes on with "next" just after the sprite.
TEST_F(TagWalkTest, LengthsFromTheFileStayInsideTheirSpriteAndTag)
{
    const struct {
        const char* name;
        Bytes tags;
        // An empty list is a result too: the sprite with one byte of its 4-byte head gives neither
        // a start nor an end. A sprite that did start gets its end event even when the file runs
        // out first.
        std::vector<std::string> events;
    } cases[] = {
        {"a nested tag longer than its sprite is cut at the sprite's end",
         Concat({Sprite(3, Concat({TagHeader(kSoundStreamBlock, 1000, true), Text("inside")})), Tag(kSoundStreamBlock, Text("next"))}),
         {"sprite 3", "3 block inside", "end 3", "top block next"}},
        {"a sprite without End stops at its length",
         Concat({Sprite(4, Tag(kSoundStreamBlock, Text("x"))), Tag(kSoundStreamBlock, Text("y"))}),
         {"sprite 4", "4 block x", "end 4", "top block y"}},
        {"a sprite running past the file", Concat({TagHeader(kDefineSprite, 5000, true), Hex("02 00 01 00"), Tag(kSoundStreamBlock, Text("z"))}),
         {"sprite 2", "2 block z", "end 2"}},
        {"a sprite cut inside its head", Concat({TagHeader(kDefineSprite, 9, false), Hex("02")}), {}},
        {"sprites do not nest", Sprite(1, Sprite(2, Tag(kSoundStreamBlock, Text("deep")))), {"sprite 1", "end 1"}},
        {"an export name cut by its tag's end is no name",
         Concat({Tag(kExportAssets, Concat({Hex("02 00 01 00"), Text("one"), {0}, Hex("02 00"), Text("tw")})),
                 Tag(kSoundStreamBlock, Text("b"))}),
         {"export 1 one", "top block b"}},
        {"a long export name is cut",
         Names(kExportAssets, {{1, std::string(kMaxExportName + 50, 'n')}}),
         {"export 1 " + std::string(kMaxExportName, 'n')}},
        {"a body past the end of the file gives what is there", Concat({TagHeader(kSoundStreamBlock, 0xFFFFFFFF, true), Text("tail")}),
         {"top block tail"}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all of them share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.tags, kWalkSprites | kWalkExports), c.events);
    }
}

// A stop has to end the whole walk, also from within a sprite. With a limit of 3 the last event is
// the block in sprite 2, so neither "end 2" nor the top-level block 3 may follow.
TEST_F(TagWalkTest, AVisitorStopsTheWalk)
{
    const Bytes tags = Concat({Tag(kSoundStreamBlock, Text("1")), Sprite(2, Tag(kSoundStreamBlock, Text("2"))),
                               Tag(kSoundStreamBlock, Text("3"))});
    EXPECT_EQ(Walk(tags, kWalkSprites, 1), (std::vector<std::string>{"top block 1"}));
    EXPECT_EQ(Walk(tags, kWalkSprites, 3), (std::vector<std::string>{"top block 1", "sprite 2", "2 block 2"}));
}

}  // namespace
