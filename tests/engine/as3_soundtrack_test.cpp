// The soundtrack of ActionScript 3 movies: timeline classes' frame scripts
// and constructors, written with the ABC writer as authoring tools compile
// them, move their timelines and start and stop sounds as a player runs
// them; what they cannot follow is named; a hostile abcFile ends its
// scripts and nothing else.
#include "abc_file.h"
#include "abc_writer.h"
#include "as3_value.h"
#include "soundtrack_fixture.h"

#include <cmath>
#include <limits>

namespace {

// The movie's two sounds: "Music" (1000, 1000 sample frames) and "Beep"
// (2000, 50), bound to their classes by SymbolClass with the classes of
// the timelines.
Bytes As3Movie(const Bytes& abc, const Bytes& tags,
               std::vector<std::pair<std::uint16_t, std::string>> classes = {{0, "Main"}})
{
    // The list is taken by value, so these two entries go only into this call's copy. Ids 1 and 2
    // must match the Sound tags below; the default list binds id 0 to Main, the document class,
    // and a caller that passes {} gets a movie with the two sounds' classes and no timeline class.
    classes.push_back({1, "Music"});
    classes.push_back({2, "Beep"});
    // Sounds, code and bindings come ahead of the caller's tags, so they stand before the first
    // Frame() and are in place when frame 1's scripts run. A clip's binding may therefore name
    // sprite 3 before that sprite is defined; the two meet by id.
    return Concat({FileAttributes(true), Sound(1, 1000, 1000), Sound(2, 2000, 50), DoAbc(abc), SymbolClass(classes),
                   tags});
}

// The sound classes, which authoring tools give a constructor that only
// calls Sound's.
void SoundClasses(CAbcWriter& w)
{
    // The names must be spelled as As3Movie binds them, since the class name is what joins new
    // Music() in a script to sound 1.
    for (const char* name : {"Music", "Beep"}) {
        SAbcClassPlan sound;
        sound.name = name;
        sound.base = "flash.media.Sound";
        // The body is getlocal0, pushscope, getlocal0, constructsuper with no arguments,
        // returnvoid: the super call takes this from the stack.
        sound.constructor = Hex("D0 30 D0 49 00 47");
        w.Class(sound);
    }
}

// A class of statics alone, as games keep their sounds and settings in.
SAbcClassPlan StaticsOnly(const std::string& name)
{
    // The plan comes back without being written, so a caller can add statics, a static initialiser
    // or a base before handing it to CAbcWriter::Class.
    SAbcClassPlan plan;
    plan.name = name;
    plan.base = "Object";
    plan.constructor = Hex("D0 30 D0 49 00 47");
    return plan;
}

// new Name().play(args...), the channel left on the stack.
Bytes PlayNew(CAbcWriter& w, const std::string& name, std::initializer_list<Bytes> args = {})
{
    // The new object has to lie on the stack below the arguments, because callproperty takes its
    // arguments from the top and the receiver from under them.
    Bytes code = Concat({w.FindPropStrict(name), w.ConstructProp(name, 0)});
    for (const Bytes& arg : args)
        code = Concat({code, arg});
    // The channel that play returns is one value more on the stack: a caller stores it with
    // SetProperty or drops it with a pop (0x29).
    return Concat({code, w.CallProperty("play", static_cast<std::uint32_t>(args.size()))});
}

// SoundMixer.stopAll() as a whole statement: the void form of the call leaves nothing on the
// stack, so it needs no pop after it.
Bytes StopAll(CAbcWriter& w)
{
    return Concat({w.GetLex("flash.media.SoundMixer"), w.CallPropVoid("stopAll", 0)});
}

// A StartSound tag whose flags byte is zero: no loops, no envelope, no in or out point, so the
// sound plays once and whole.
Bytes StartSound(unsigned id)
{
    return Tag(15, Concat({U16(id), {0}}));
}

// A FrameLabel tag, which names the frame that the next Frame() ends; the zero byte closes the
// string.
Bytes Label(const std::string& name)
{
    return Tag(43, Concat({Text(name), {0}}));
}

// A PlaceObject2 tag. Flags 0x22 say that a character (0x02) and a name (0x20) follow, which sets
// the order of the fields: depth, character, then the name with its closing zero.
Bytes PlaceNamed(unsigned depth, unsigned character, const std::string& name)
{
    return Tag(26, Concat({{0x22}, U16(depth), U16(character), Text(name), {0}}));
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class As3SoundtrackTest : public SoundtrackTest {};

// Each rule, a movie: a table of the scripts a player runs and the sound
// they give. Sounds: Music sounds 1000 for 1000 sample frames, Beep 2000
// for 50; a frame is kFrame sample frames.
TEST_F(As3SoundtrackTest, FrameScriptsAndConstructorsRunAsAPlayerRunsThem)
{
    struct Case {
        const char* what;
        // Builds the movie with the writer it is handed. The loop below makes a new writer for
        // each case, so no case's names or classes reach the next one.
        std::function<Bytes(CAbcWriter&)> movie;
        // The stretches of sound expected, each as its first sample frame and its length; an empty
        // list asks for silence throughout.
        Runs runs;
        const char* leftOut;  // a part of what left_out names, or null
        short level = 0;      // the level the first run starts at, when told
    };
    // Frame 1 is silent, frame 2 starts Music and frame 3 starts Beep, so the length of a run
    // tells which frame was entered and its start tells when.
    const Bytes jukeboxClip = Sprite(3, 3, Concat({Frame(), StartSound(1), Frame(), StartSound(2), Frame()}));
    const Case cases[] = {
        {"a clip class's stop() on its frame 1 holds it: its later frames' sounds never play",
         [&](CAbcWriter& w) {
             // TimelineClass takes frames counted from 0, while gotoAndStop and currentFrame in
             // the scripts count from 1: {0, ...} here is frame 1's script.
             w.Class(w.TimelineClass("Jukebox", {{0, w.CallOnThis("stop")}}));
             return As3Movie(w.File(), Concat({jukeboxClip, Place(1, 3), Frame(), Frame(), Frame()}),
                             {{3, "Jukebox"}});
         },
         {}, nullptr},
        {"the same clip without its class plays on",
         [&](CAbcWriter& w) { return As3Movie(w.File(), Concat({jukeboxClip, Place(1, 3), Frame(), Frame(), Frame()}), {}); },
         {{kFrame, 1000}, {2 * kFrame, 50}}, nullptr},
        {"the document class's constructor starts the title music: play(0, 3) plays it three times",
         [&](CAbcWriter& w) {
             // Music is 1000 sample frames long and the second argument of play is the number of
             // times it sounds, so three plays without a gap make one run of 3000.
             SAbcClassPlan main = w.TimelineClass("Main", {}, Concat({PlayNew(w, "Music", {w.PushByte(0), w.PushByte(3)}), Hex("29")}));
             w.Class(main);
             return As3Movie(w.File(), Frame());
         },
         {{0, 3000}}, nullptr},
        {"stopAll() in frame 1's script silences that frame's StartSounds, clips' included",
         [&](CAbcWriter& w) {
             // The StartSound tags of Main and of the clip both belong to frame 1, and both must
             // be silenced although they are tags and not calls. Frame 2's Beep shows that
             // stopAll() does not last beyond its own frame.
             w.Class(w.TimelineClass("Main", {{0, StopAll(w)}}));
             return As3Movie(w.File(), Concat({Sprite(3, 1, Concat({StartSound(2), Frame()})), StartSound(1), Place(1, 3), Frame(),
                                               StartSound(2), Frame()}));
         },
         {{kFrame, 50}}, nullptr},
        {"stopAll() in frame 2's script silences frame 2's StartSound of a clip already on stage",
         [&](CAbcWriter& w) {
             // The script belongs to Main while the sound belongs to the clip: on frame 2 the
             // clip's StartSound has to be counted in before Main's script silences it, or Beep
             // would be heard at kFrame.
             w.Class(w.TimelineClass("Main", {{1, StopAll(w)}}));
             return As3Movie(w.File(), Concat({Sprite(3, 2, Concat({Frame(), StartSound(2), Frame()})), Place(1, 3), Frame(),
                                               Frame()}));
         },
         {}, nullptr},
        {"a channel the constructor starts and frame 1's script stops never sounds",
         [&](CAbcWriter& w) {
             // The constructor is this.channel = new Music().play(): the getlocal0 put first lies
             // under the channel until SetProperty takes both. The constructor and frame 1's
             // script run at the same time of the track, so the stop leaves a run of no length,
             // and none is expected.
             SAbcClassPlan main = w.TimelineClass(
                 "Main", {{0, Concat({Hex("D0"), w.GetProperty("channel"), w.CallPropVoid("stop", 0)})}},
                 Concat({Hex("D0"), PlayNew(w, "Music"), w.SetProperty("channel")}));
             main.slots = {"channel"};
             w.Class(main);
             return As3Movie(w.File(), Concat({Frame(), Frame()}));
         },
         {}, nullptr},
        {"gotoAndStop(3) starts frame 3's sounds at once, at the time of the frame that asked",
         [&](CAbcWriter& w) {
             // The clip jumps from frame 1 to frame 3 at time 0, so Beep starts at 0 and not at
             // kFrame, and the Music of the frame jumped over is not heard.
             w.Class(w.TimelineClass("Loop", {{0, w.CallOnThis("gotoAndStop", {w.PushByte(3)})}}));
             return As3Movie(w.File(), Concat({jukeboxClip, Place(1, 3), Frame(), Frame(), Frame()}), {{3, "Loop"}});
         },
         {{0, 50}}, nullptr},
        {"gotoAndPlay by label, in any case, plays on from there",
         [&](CAbcWriter& w) {
             w.Class(w.TimelineClass("Loop", {{0, w.CallOnThis("gotoAndPlay", {w.PushString("SONG")})}}));
             // The label is on frame 2 and Beep on frame 3. The jump reaches frame 2 at time 0, so
             // Beep comes one frame later, at kFrame; without the jump it would come at 2 *
             // kFrame.
             const Bytes clip = Sprite(3, 4, Concat({Frame(), Label("song"), Frame(), StartSound(2), Frame(), Frame()}));
             return As3Movie(w.File(), Concat({clip, Place(1, 3), Frame(), Frame(), Frame()}), {{3, "Loop"}});
         },
         {{kFrame, 50}}, nullptr},
        {"a named child moved from the document class: this.box.gotoAndStop(2), getChildByName(\"box\").gotoAndStop(3)",
         [&](CAbcWriter& w) {
             // The two ways to reach a child are each tried on a frame of their own: the property
             // moves the clip to Music at 0, and getChildByName moves it to Beep at kFrame.
             w.Class(w.TimelineClass("Main", {{0, Concat({Hex("D0"), w.GetProperty("box"), w.PushByte(2),
                                                          w.CallPropVoid("gotoAndStop", 1)})},
                                              {1, Concat({Hex("D0"), w.PushString("box"), w.CallProperty("getChildByName", 1),
                                                          w.PushByte(3), w.CallPropVoid("gotoAndStop", 1)})}}));
             return As3Movie(w.File(), Concat({jukeboxClip, PlaceNamed(1, 3, "box"), Frame(), Frame(), Frame()}));
         },
         {{0, 1000}, {kFrame, 50}}, nullptr},
        {"a SoundTransform's volume is a gain, and startTime is milliseconds into the sound",
         [&](CAbcWriter& w) {
             // 10.5 ms is 463 sample frames at 44100 a second, which leaves 1000 - 463 = 537 of
             // Music. The transform is play's third argument, and its 0.5 brings the level of 1000
             // down to 500.
             w.Class(w.TimelineClass(
                 "Main", {{0, Concat({PlayNew(w, "Music", {w.PushDouble(10.5), w.PushByte(1),
                                                          Concat({w.FindPropStrict("flash.media.SoundTransform"), w.PushDouble(0.5),
                                                                  w.ConstructProp("flash.media.SoundTransform", 1)})}),
                                     Hex("29")})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 537}}, nullptr, 500},
        {"a channel's new soundTransform sets its level from then on, above its start too",
         [&](CAbcWriter& w) {
             // Leaves a new SoundTransform of the given volume on the stack, ready to be an
             // argument of play or the value of a SetProperty.
             const auto transform = [&w](double volume) {
                 return Concat({w.FindPropStrict("flash.media.SoundTransform"), w.PushDouble(volume),
                                w.ConstructProp("flash.media.SoundTransform", 1)});
             };
             // The channel starts at 0.25 and frame 1's script sets 0.5, both at time 0. The level
             // expected is 0.5 of 1000, which is 500: the new volume takes the place of the old
             // one. Were the two multiplied, it would be 125.
             SAbcClassPlan main = w.TimelineClass(
                 "Main", {{0, Concat({Hex("D0"), w.GetProperty("channel"), transform(0.5), w.SetProperty("soundTransform")})}},
                 Concat({Hex("D0"), PlayNew(w, "Music", {w.PushByte(0), w.PushByte(1), transform(0.25)}),
                         w.SetProperty("channel")}));
             main.slots = {"channel"};
             w.Class(main);
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, nullptr, 500},
        {"nextFrame() goes one frame on and stops there, starting that frame's sounds at once",
         [&](CAbcWriter& w) {
             // Frame 2's Music starts at 0, within the frame that asked. Beep on frame 3 must stay
             // silent, which shows that the clip is held after the move.
             w.Class(w.TimelineClass("Step", {{0, w.CallOnThis("nextFrame")}}));
             return As3Movie(w.File(), Concat({jukeboxClip, Place(1, 3), Frame(), Frame(), Frame()}), {{3, "Step"}});
         },
         {{0, 1000}}, nullptr},
        {"prevFrame() plays the frame it returns to again",
         [&](CAbcWriter& w) {
             // Frame 3's script runs at 2 * kFrame and returns to frame 2, whose Music sounds a
             // second time: the second run is 1000 long, where Beep alone would give 50.
             w.Class(w.TimelineClass("Back", {{2, w.CallOnThis("prevFrame")}}));
             return As3Movie(w.File(), Concat({jukeboxClip, Place(1, 3), Frame(), Frame(), Frame()}), {{3, "Back"}});
         },
         {{kFrame, 1000}, {2 * kFrame, 1000}}, nullptr},
        {"SoundMixer.soundTransform's volume is the level of the whole mix",
         [&](CAbcWriter& w) {
             // The mixer's volume is set before Music is played, and no channel has a transform of
             // its own, so the 500 expected can only come from the mixer.
             w.Class(w.TimelineClass(
                 "Main", {{0, Concat({w.GetLex("flash.media.SoundMixer"), w.FindPropStrict("flash.media.SoundTransform"),
                                     w.PushDouble(0.5), w.ConstructProp("flash.media.SoundTransform", 1),
                                     w.SetProperty("soundTransform"), PlayNew(w, "Music"), Hex("29")})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, nullptr, 500},
        {"currentFrame and totalFrames are known: if (currentFrame < totalFrames) play the beep",
         [&](CAbcWriter& w) {
             const Bytes beep = Concat({PlayNew(w, "Beep"), Hex("29")});
             // 0x0C is ifnlt, which jumps when the first value is not less than the second.
             // Offsets count from the end of the branch, so beep.size() jumps just past the call.
             // With currentFrame 1 and totalFrames 2 the branch is not taken and Beep sounds.
             w.Class(w.TimelineClass("Main", {{0, Concat({Hex("D0"), w.GetProperty("currentFrame"), Hex("D0"),
                                                          w.GetProperty("totalFrames"),
                                                          w.Branch(0x0C, static_cast<std::int32_t>(beep.size())), beep})}}));
             // Two frames are needed: with one, currentFrame and totalFrames would both be 1 and
             // the condition would be false.
             return As3Movie(w.File(), Concat({Frame(), Frame()}));
         },
         {{0, 50}}, nullptr},
        {"known decisions are followed: if (2 < 1) stop(); else play the music",
         [&](CAbcWriter& w) {
             const Bytes music = Concat({PlayNew(w, "Music"), Hex("29")});
             const Bytes stop = w.CallOnThis("stop");
             // 2 < 1 is false, so the first branch is taken. It has to pass stop and also the jump
             // of 4 bytes after it, hence stop.size() + 4; without the 4 it would land on that
             // jump, which leaps over the music.
             w.Class(w.TimelineClass("Main", {{0, Concat({w.PushByte(2), w.PushByte(1), w.Branch(0x0C, static_cast<std::int32_t>(stop.size() + 4)),
                                                          stop, w.Branch(0x10, static_cast<std::int32_t>(music.size())), music})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, nullptr},
        {"a decision on what a viewer decides ends the script: what came before it plays",
         [&](CAbcWriter& w) {
             const Bytes beep = Concat({PlayNew(w, "Beep"), Hex("29")});
             // The mouse's place is not known, so the script ends at the iffalse with neither side
             // taken: Music, called before it, is kept, and Beep, after it, is not heard.
             w.Class(w.TimelineClass("Main", {{0, Concat({PlayNew(w, "Music"), Hex("29"), Hex("D0"), w.GetProperty("stage"),
                                                          w.GetProperty("mouseX"), w.Branch(0x12, static_cast<std::int32_t>(beep.size())),
                                                          beep})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, "a decision on stage.mouseX"},
        {"getTimer() is the track's clock: frame 2 starts after 80 ms at 12 frames a second",
         [&](CAbcWriter& w) {
             const Bytes beep = Concat({PlayNew(w, "Beep"), Hex("29")});
             // 0x15 is iflt and jumps over Beep while the timer reads less than 80. One frame at
             // 12 a second lasts about 83 ms, so frame 2 is just late enough; a clock that stood
             // at 0 would skip Beep.
             w.Class(w.TimelineClass("Main", {{1, Concat({w.FindPropStrict("flash.utils.getTimer"), w.CallProperty("getTimer", 0),
                                                          w.PushByte(80), w.Branch(0x15, static_cast<std::int32_t>(beep.size())),
                                                          beep})}}));
             return As3Movie(w.File(), Concat({Frame(), Frame()}));
         },
         {{kFrame, 50}}, nullptr},
        {"the movie's own methods on this run, and new of its own classes",
         [&](CAbcWriter& w) {
             SAbcClassPlan player;
             player.name = "game.Player";
             player.base = "Object";
             player.constructor = Hex("D0 30 D0 49 00 47");
             // A method body is written whole: getlocal0 and pushscope first, which set up the
             // scope that name lookups use, then a pop of the channel and returnvoid at the end.
             player.methods.push_back({"start", Concat({Hex("D0 30"), PlayNew(w, "Beep"), Hex("29 47")})});
             w.Class(player);
             // Main's own method starts Music and the new Player starts Beep, both at time 0. The
             // level 3000 is their sum, 1000 + 2000, so it shows that both calls ran; the run is
             // as long as Music, the longer of the two.
             SAbcClassPlan main = w.TimelineClass("Main", {{0, Concat({Hex("D0"), w.CallPropVoid("music", 0),
                                                                       w.FindPropStrict("game.Player"),
                                                                       w.ConstructProp("game.Player", 0),
                                                                       w.CallPropVoid("start", 0)})}});
             main.methods.push_back({"music", Concat({Hex("D0 30"), PlayNew(w, "Music"), Hex("29 47")})});
             w.Class(main);
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, nullptr, 3000},
        {"a static Sound the static initialiser makes plays from the document constructor, by its bare name",
         [&](CAbcWriter& w) {
             // The name alone, with neither Main nor this before it, has to be found through the
             // scope chain, where the class object holds its statics.
             SAbcClassPlan main = w.TimelineClass("Main", {}, Concat({w.GetLex("music"), w.CallProperty("play", 0), Hex("29")}));
             main.statics = {{"music"}};
             // In a static initialiser local 0 is the class itself. Once it is pushed as a scope,
             // FindProperty finds the static there, and InitProperty stores the new Music in it.
             main.staticInit = Concat({Hex("D0 30"), w.FindProperty("music"), w.FindPropStrict("Music"),
                                       w.ConstructProp("Music", 0), w.InitProperty("music"), Hex("47")});
             w.Class(main);
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, nullptr},
        {"a static Boolean declared true and set false by the static initialiser: if (!Game.muted) the beep plays",
         [&](CAbcWriter& w) {
             SAbcClassPlan game = StaticsOnly("Game");
             // The declared value is true, so if the initialiser that follows were not run, Beep
             // would stay silent.
             game.statics = {{"muted", 0x0B, 1}};
             game.staticInit = Concat({Hex("D0 30"), w.FindProperty("muted"), Hex("27"), w.InitProperty("muted"), Hex("47")});
             w.Class(game);
             const Bytes beep = Concat({PlayNew(w, "Beep"), Hex("29")});
             // 0x11 is iftrue: it jumps over Beep when muted is true, which is how if
             // (!Game.muted) is compiled.
             w.Class(w.TimelineClass("Main", {{0, Concat({w.GetLex("Game"), w.GetProperty("muted"),
                                                          w.Branch(0x11, static_cast<std::int32_t>(beep.size())), beep})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 50}}, nullptr},
        {"the base class's static initialiser runs first: Settings' stopAll() comes before Game's music",
         [&](CAbcWriter& w) {
             SAbcClassPlan settings = StaticsOnly("Settings");
             // Both initialisers run at time 0, so only their order decides what is heard: were
             // this stopAll() to run after Game's, it would silence the music.
             settings.staticInit = Concat({Hex("D0 30"), StopAll(w), Hex("47")});
             w.Class(settings);
             SAbcClassPlan game = StaticsOnly("Game");
             game.base = "Settings";
             game.staticInit = Concat({Hex("D0 30"), PlayNew(w, "Music"), Hex("29 47")});
             w.Class(game);
             // Nothing but this mention of Game in Main's script asks for the class; the value it
             // leaves on the stack is dropped.
             w.Class(w.TimelineClass("Main", {{0, Concat({w.GetLex("Game"), Hex("29")})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, nullptr},
        {"a static initialiser that stops leaves the statics it did not set unknown: a decision on one ends the constructor",
         [&](CAbcWriter& w) {
             const Bytes beep = Concat({PlayNew(w, "Beep"), Hex("29")});
             // Music is played before the decision on ready and Beep after it, so a run of Music
             // alone shows just where the constructor ended.
             SAbcClassPlan main = w.TimelineClass(
                 "Main", {}, Concat({PlayNew(w, "Music"), Hex("29"), w.GetLex("Main"), w.GetProperty("ready"),
                                     w.Branch(0x12, static_cast<std::int32_t>(beep.size())), beep}));
             main.statics = {{"ready"}};
             // The branch has offset 0, so both of its outcomes go on at the same place; it still
             // ends the initialiser, since stage is not a known value. The store of true into
             // ready is never reached, and ready must then count as unknown, not as false.
             main.staticInit = Concat({Hex("D0 30"), w.GetLex("stage"), w.Branch(0x12, 0), w.FindProperty("ready"), Hex("26"),
                                       w.InitProperty("ready"), Hex("47")});
             w.Class(main);
             return As3Movie(w.File(), Frame());
         },
         {{0, 1000}}, "a decision on Main.ready"},
        {"a static method called on its class starts the sound its static initialiser made: Sounds.beep()",
         [&](CAbcWriter& w) {
             SAbcClassPlan sounds = StaticsOnly("Sounds");
             sounds.statics = {{"tune"}};
             sounds.staticInit = Concat({Hex("D0 30"), w.FindProperty("tune"), w.FindPropStrict("Beep"), w.ConstructProp("Beep", 0),
                                         w.InitProperty("tune"), Hex("47")});
             // In a static method this is the class, so getlocal0 and GetProperty read the static
             // that the initialiser filled.
             sounds.staticMethods = {{"beep", Concat({Hex("D0 30 D0"), w.GetProperty("tune"), w.CallProperty("play", 0), Hex("29 47")})}};
             w.Class(sounds);
             w.Class(w.TimelineClass("Main", {{0, Concat({w.GetLex("Sounds"), w.CallPropVoid("beep", 0)})}}));
             return As3Movie(w.File(), Frame());
         },
         {{0, 50}}, nullptr},
        {"a method that calls itself ends at the call depth's bound",
         [&](CAbcWriter& w) {
             // The Music after the call is not heard: passing the bound ends the script that made
             // the first call too, and not just the innermost one.
             SAbcClassPlan main = w.TimelineClass("Main", {{0, Concat({Hex("D0"), w.CallPropVoid("again", 0), PlayNew(w, "Music")})}});
             main.methods.push_back({"again", Concat({Hex("D0"), w.CallPropVoid("again", 0), Hex("47")})});
             w.Class(main);
             return As3Movie(w.File(), Frame());
         },
         {}, "calls deeper than 64"},
        {"a loop on known values runs until the bound on a frame's instructions",
         [&](CAbcWriter& w) {
             // The loop is a label and a jump back of 5 bytes, its own 4 and the label's 1. The
             // bound is counted for each frame anew, so frame 2's script still has instructions to
             // spend and plays Beep.
             w.Class(w.TimelineClass("Main", {{0, Concat({Hex("09"), w.Branch(0x10, -5)})}, {1, Concat({PlayNew(w, "Beep"), Hex("29")})}}));
             return As3Movie(w.File(), Concat({Frame(), Frame()}));
         },
         {{kFrame, 50}}, "more than 100000 instructions in one frame"},
        {"an event listener is named, not run",
         [&](CAbcWriter& w) {
             // The listener is passed as a property of this and must not be called. The report
             // names the event by the class and constant that the script reads.
             w.Class(w.TimelineClass("Main", {{0, Concat({Hex("D0"), w.GetLex("flash.events.Event"), w.GetProperty("ENTER_FRAME"),
                                                          Hex("D0"), w.GetProperty("frame1"),
                                                          w.CallPropVoid("addEventListener", 2)})}}));
             return As3Movie(w.File(), Frame());
         },
         {}, "event listeners of Event.ENTER_FRAME"},
        {"an ActionScript 3 movie runs no DoAction: the clip's stop there is not followed",
         [&](CAbcWriter& w) {
             // The tag holds AVM1's stop (0x07) and the end of its actions. Were it run, the clip
             // would stay on frame 1 and Beep would not sound; nor does the report list the tag as
             // left out.
             const Bytes clip = Sprite(3, 2, Concat({Tag(12, Hex("07 00")), Frame(), StartSound(2), Frame()}));
             return As3Movie(w.File(), Concat({clip, Place(1, 3), Frame(), Frame()}), {});
         },
         {{kFrame, 50}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAbcWriter w;
        // The sound classes go in ahead of the case's own, since every movie built by As3Movie
        // binds them.
        SoundClasses(w);
        const Track track = Render(c.movie(w));
        EXPECT_EQ(c.runs, track.Runs());
        // The level is read at the first sample frame of the first run, so a case that expects
        // silence has no place to read it from.
        if (c.level != 0 && !c.runs.empty()) {
            EXPECT_EQ(c.level, track.Left(c.runs.front().first));
        }
        if (c.leftOut != nullptr) {
            EXPECT_TRUE(track.LeftOutMentions(c.leftOut));
        } else {
            // A case without a text demands that nothing at all was left out. The message is built
            // only when the check fails, and then the list has a first entry to show.
            EXPECT_TRUE(track.report.leftOut.empty()) << track.report.leftOut.front();
        }
    }
}

TEST_F(As3SoundtrackTest, CountsTheInstructionsFollowedAndThoseLeftOut)
{
    CAbcWriter w;
    SoundClasses(w);
    // The script that defines Main: 7, with its newclass's static
    // initialiser's 3; the constructor: the super call's 4, addFrameScript's
    // 5 and returnvoid; frame 1: getlocal0, pushscope, getlex stage, then a
    // decision on the stage: it and the 3 after it are left out.
    w.Class(w.TimelineClass("Main", {{0, Concat({w.GetLex("stage"), w.Branch(0x11, 0), Hex("02 02")})}}));
    const Track track = Render(As3Movie(w.File(), Frame()));
    // The terms follow the order of the comment above: script, static initialiser, constructor,
    // then frame 1 up to the decision. 7 + 3 + 10 + 3 makes 23.
    EXPECT_EQ(track.report.actions.nHonoured, 7u + 3u + 10u + 3u);
    // The iftrue, the two nops and the return that closes the script.
    EXPECT_EQ(track.report.actions.nLeftOut, 4u);
}

// Truncations of a movie's abcFile, and bytes of it turned to 0xFF, end
// its scripts cleanly: the timeline's sound still plays, and an abcFile the
// reader refuses is named. Every seventh place: the reader's own test takes
// every truncation, and each place here renders a track.
TEST_F(As3SoundtrackTest, AHostileAbcFileEndsItsScriptsAndNothingElse)
{
    CAbcWriter w;
    SoundClasses(w);
    w.Class(w.TimelineClass("Main", {{0, Concat({PlayNew(w, "Music"), Hex("29"), StopAll(w)})}}));
    const Bytes abc = w.File();
    // Beep on frame 2 is started by a tag and not by the script, so it must sound whatever state
    // the abcFile is in.
    auto render = [this](const Bytes& file) {
        return Render(As3Movie(file, Concat({Frame(), StartSound(2), Frame()})));
    };
    // Starts at size 0, an empty abcFile, and never reaches the full size, so each file here is
    // incomplete and must be both refused and named.
    for (size_t size = 0; size < abc.size(); size += 7) {
        SCOPED_TRACE(size);
        const Track track = render(Bytes(abc.begin(), abc.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ((Runs{{kFrame, 50}}), track.Runs());
        EXPECT_TRUE(track.LeftOutMentions("the ActionScript 3 of DoABC 1"));
    }
    for (size_t at = 0; at < abc.size(); at += 7) {
        SCOPED_TRACE(at);
        Bytes file = abc;
        file[at] = 0xFF;
        // A changed byte may leave a file that can still be read and whose script still plays
        // Music on frame 1. So only the last run is looked at, and no text is asked of the report.
        const Track track = render(file);
        // With no run at all the value is 0, which differs from kFrame and fails the check without
        // calling back() on an empty list.
        EXPECT_EQ(kFrame, track.Runs().empty() ? 0 : track.Runs().back().first);
    }
}

}  // namespace

// A number a script turns into text (a label to go to, a name to look up)
// reads as the language writes it, in both machines: never as C writes it.
TEST(ScriptNumbers, BecomeTextAsTheLanguageWritesThem)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Values where C's own formatting differs are among these: %g would write the last one as
    // 1.23457e+14, negative zero as -0, and the first three as nan, inf and -inf.
    const struct {
        double number;
        const char* text;
    } cases[] = {{std::nan(""), "NaN"}, {infinity, "Infinity"}, {-infinity, "-Infinity"}, {-0.0, "0"}, {3, "3"},
                 {-42, "-42"}, {0.1, "0.1"}, {123456789012345.0, "123456789012345"}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.number), c.text) << c.text;
}
