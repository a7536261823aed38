// Writes the fuzzer's seed movies, built with the engine tests' SWF writer,
// into the folder given.
#include "abc_writer.h"
#include "action_writer.h"
#include "swf_writer.h"

#include <cstdio>
#include <string>

namespace {

bool Save(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// An ActionScript 3 movie: a document class whose static initialiser keeps
// a sound class's sound in a static, whose frame 1 starts that sound into a
// channel, sets its transform and stops every sound, and a clip class that
// stops on its first frame and whose frame 2 starts a sound; the clip is
// placed by name.
Bytes As3Movie(const Bytes& pcm)
{
    CAbcWriter w;
    const Bytes frame1 =
        Concat({w.GetLex("music"), w.PushDouble(250), w.PushByte(3),
                w.CallProperty("play", 2), Hex("D5 D1"), w.FindPropStrict("flash.media.SoundTransform"),
                w.PushDouble(0.5), w.PushByte(-1), w.ConstructProp("flash.media.SoundTransform", 2),
                w.SetProperty("soundTransform"), w.GetLex("flash.media.SoundMixer"), w.CallPropVoid("stopAll", 0),
                w.GetLex("jukebox"), w.PushByte(2), w.CallPropVoid("gotoAndPlay", 1)});
    SAbcClassPlan main = w.TimelineClass("Main", {{0, frame1}, {1, w.CallOnThis("stop")}});
    main.statics = {{"music"}};
    main.staticInit = Concat({Hex("D0 30"), w.FindProperty("music"), w.FindPropStrict("Music"), w.ConstructProp("Music", 0),
                              w.InitProperty("music"), Hex("47")});
    w.Class(main);
    SAbcClassPlan music;
    music.name = "Music";
    music.base = "flash.media.Sound";
    music.constructor = Hex("D0 30 D0 49 00 47");
    w.Class(music);
    w.Class(w.TimelineClass("Jukebox", {{0, w.CallOnThis("stop")}, {1, Concat({w.FindPropStrict("Music"),
                                                                                 w.ConstructProp("Music", 0),
                                                                                 w.CallPropVoid("play", 0)})}}));
    const int kPlaceObject2 = 26;
    const int kStartSound = 15;
    const Bytes sprite = Tag(kDefineSprite, Concat({Hex("02 00 02 00"), Tag(kShowFrame, {}), Tag(kStartSound, Hex("01 00 00")),
                                                    Tag(kShowFrame, {}), Tag(kEnd, {})}));
    MovieHeader header;
    header.version = 9;
    header.frameCount = 2;
    return PlainMovie(header, Concat({FileAttributes(true), pcm, sprite, DoAbc(w.File()),
                                      SymbolClass({{0, "Main"}, {1, "Music"}, {2, "Jukebox"}}),
                                      Tag(kPlaceObject2, Concat({Hex("26 01 00 02 00"), Text("jukebox"), Hex("00")})),
                                      Tag(kShowFrame, {}), Tag(kShowFrame, {})}));
}

// An AVM1 movie whose frame scripts take every path the machine has: a
// function with a branch and a loop that starts an exported sound, a clip
// placed by name and moved by a path, tellTarget, a wait on getTimer(),
// DoInitAction, and a clip's load and enterFrame events.
Bytes Avm1Movie(const Bytes& pcm)
{
    const Bytes play = Concat({NewSound("s"), CallMethod("s", "attachSound", {PushString("song")}),
                               CallMethod("s", "start", {PushInt(0), PushInt(2)})});
    const Bytes getTimer = Concat({Push({PushInt(0), PushString("getTimer")}), Action(0x3D)});
    const Bytes body = Concat({Set("i", PushInt(0)),
                               While(Concat({Get("i"), Push({PushInt(2)}), Action(0x48)}),
                                     Concat({If(Push({PushRegister(1)}), play), Push({PushString("i")}), Get("i"), Action(0x50),
                                             Action(0x1D)}))});
    const Bytes frame1 = DoAction({Function2("go", {"n"}, body), CallFunction("go", {Bytes{5, 1}}),
                                   Push({PushString("start")}), getTimer, Action(0x1D),
                                   CallMethod("_root.music", "gotoAndPlay", {PushInt(2)})});
    const Bytes frame2 =
        DoAction({Action(0x8B, Concat({Text("/music"), {0}})), Action(0x06), Action(0x8B, {0}),
                  If(Concat({getTimer, Get("start"), Action(0x0B), Push({PushInt(200)}), Action(0x48)}),
                     Concat({Push({PushInt(2)}), Action(0x9F, {1})}))});
    const Bytes clip = Tag(kDefineSprite, Concat({Hex("02 00 02 00"), DoAction({Action(0x07)}), Tag(kShowFrame, {}),
                                                  DoAction({play}), Tag(kShowFrame, {}), Tag(kEnd, {})}));
    const Bytes load = Concat({Set("_root.loaded", PushInt(1)), {0}});
    const Bytes enterFrame = Concat({Set("_root.ticks", PushInt(1)), {0}});
    const int kPlaceObject2 = 26;
    const Bytes place = Tag(kPlaceObject2,
                            Concat({Hex("A2 01 00 02 00"), Text("music"), Hex("00 00 00 03 00 00 00 01 00 00 00"),
                                    {static_cast<std::uint8_t>(load.size()), 0, 0, 0}, load, Hex("02 00 00 00"),
                                    {static_cast<std::uint8_t>(enterFrame.size()), 0, 0, 0}, enterFrame,
                                    Hex("00 00 00 00")}),
                            true);
    const Bytes exported = Tag(56, Concat({Hex("01 00 01 00"), Text("song"), Hex("00")}));
    MovieHeader header;
    header.frameCount = 3;
    return PlainMovie(header, Concat({pcm, exported, clip, DoInitAction(2, {Set("ready", PushInt(1))}), place, frame1,
                                      Tag(kShowFrame, {}), Tag(kShowFrame, {}), frame2, Tag(kShowFrame, {})}));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    MovieHeader header;
    header.frameCount = 3;
    const Bytes mp3 = Hex("FF FB 90 64 00 00 00 00 00 00 00 00");
    const Bytes both = PlainMovie(header, Concat({Tag(kSoundStreamHead, Hex("02 2E 02 40 02")),
                                                  Tag(kDefineSound, DefineSound(1, mp3)),
                                                  Tag(kSoundStreamBlock, StreamBlock(mp3)), Tag(kShowFrame, {}),
                                                  Tag(kSoundStreamBlock, StreamBlock(mp3), true), Tag(kShowFrame, {}),
                                                  Tag(kEnd, {}), Tag(kShowFrame, {})}));
    MovieHeader odd;
    odd.rect = Rect(31, -1073741824, 1073741823, 0, 1);
    odd.rate = Hex("80 1D");
    odd.frameCount = 0;
    const Bytes events = PlainMovie(odd, Concat({Tag(kDefineSound, DefineSound(2, mp3)),
                                                 Tag(kDefineSprite, Concat({Hex("01 00 01 00"),
                                                                            Tag(kSoundStreamBlock, StreamBlock(mp3)),
                                                                            Tag(kEnd, {})})),
                                                 Tag(kShowFrame, {})}));
    const Bytes pastEnd = PlainMovie(header, Concat({Tag(kSoundStreamBlock, StreamBlock(mp3)),
                                                     TagHeader(kSoundStreamBlock, 0xFFFFFFFF, true), mp3}));
    // Months of frames: 65,535 of them by the header at 1/256 frame a second,
    // with a PCM sound that loops 65,535 times started in the first.
    MovieHeader months;
    months.rate = Hex("01 00");
    months.frameCount = 65535;
    const Bytes pcm = Tag(kDefineSound, Concat({Hex("03 00 3E 10 00 00 00"), Bytes(32, 0x40)}));
    const int kStartSound = 15;
    const Bytes looped = PlainMovie(months, Concat({pcm, Tag(kStartSound, Hex("03 00 04 FF FF")), Tag(kShowFrame, {})}));
    // Each seed goes in plain, zlib- and LZMA-compressed (with and without
    // the LZMA end marker): add a movie here and it gets every form.
    const struct {
        const char* name;
        Bytes movie;
    } seeds[] = {
        {"both", both},
        {"events", events},
        {"past_end", pastEnd},
        {"header_only", PlainMovie({}, {})},
        {"months", looped},
        {"as3", As3Movie(Tag(kDefineSound, Concat({Hex("01 00 3E 10 00 00 00"), Bytes(32, 0x40)})))},
        {"avm1", Avm1Movie(Tag(kDefineSound, Concat({Hex("01 00 3E 10 00 00 00"), Bytes(32, 0x40)})))},
    };
    LzmaOptions noMarker;
    noMarker.endMarker = false;
    bool ok = true;
    for (const auto& seed : seeds) {
        const std::string name = seed.name;
        ok = ok && Save(folder, name + ".swf", seed.movie) && Save(folder, name + "_cws.swf", Compress(seed.movie)) &&
             Save(folder, name + "_zws.swf", CompressLzma(seed.movie)) &&
             Save(folder, name + "_zws_no_end.swf", CompressLzma(seed.movie, noMarker));
    }
    // Sound of every format the engine decodes, as event sounds and as a
    // stream of two blocks: 16-bit stereo at 22 kHz by the format byte.
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 11}) {
        Bytes data;
        for (int i = 0; i < 150; ++i)
            data.push_back(static_cast<std::uint8_t>(i * 37 + format));
        const auto formatByte = static_cast<std::uint8_t>((format << 4) | 0x0B);
        const Bytes sound = Tag(kDefineSound, Concat({Hex("01 00"), {formatByte}, Hex("00 10 00 00"), data}));
        const Bytes head = Tag(kSoundStreamHead, Concat({{formatByte, formatByte}, Hex("00 01")}));
        const Bytes block = Tag(kSoundStreamBlock, data);
        const Bytes movie = PlainMovie(header, Concat({sound, head, block, Tag(kShowFrame, {}), block, Tag(kShowFrame, {})}));
        ok = ok && Save(folder, "format" + std::to_string(format) + ".swf", movie);
    }
    if (!ok) {
        std::fprintf(stderr, "make_seeds: cannot write to %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
