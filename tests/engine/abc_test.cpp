// The abcFile reader: a file the test writer builds reads back whole; every
// truncation of it, and a table of hostile files (each count, length, index
// and kind out of range), gives the fault expected and nothing to run; and a
// method body's code is checked instruction by instruction.
#include "abc_file.h"
#include "abc_writer.h"
#include "movie_model.h"
#include "scratch.h"
#include "swf.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fault as its text, which a failing test shows.
std::string Read(const Bytes& bytes, SAbcFile* abc = nullptr)
{
    SAbcFile ignored;
    size_t at;
    return AbcErrorText(ReadAbcFile(bytes.data(), bytes.size(), abc != nullptr ? abc : &ignored, &at));
}

std::string Fault(AbcError error)
{
    return AbcErrorText(error);
}

// A writer's file of one timeline class with two frame scripts.
Bytes TimelineFile()
{
    CAbcWriter w;
    // Frame 0 calls stop, and frame 4 pushes 0.5 and pops it (0x29), which puts one entry in the
    // doubles pool. The writer numbers the methods one above the frame, so the class gets frame1
    // and frame5; the test below counts on both.
    w.Class(w.TimelineClass("game.Main", {{0, w.CallOnThis("stop")}, {4, Concat({w.PushDouble(0.5), Hex("29")})}}));
    return w.File();
}

TEST(AbcReader, ReadsBackWhatTheWriterWrote)
{
    SAbcFile abc;
    ASSERT_EQ(Read(TimelineFile(), &abc), Fault(kAbcOk));
    // The version bytes 10 00 2E 00 are two little-endian words, minor 16 and major 0x2E, which is
    // 46.
    EXPECT_EQ(abc.nMajor, 46);
    ASSERT_EQ(abc.instances.size(), 1u);
    const SAbcInstance& main = abc.instances[0];
    EXPECT_EQ(abc.Name(main.nName), "Main");
    EXPECT_EQ(abc.NamespaceName(main.nName), "game");
    EXPECT_EQ(abc.Name(main.nSuper), "MovieClip");
    EXPECT_EQ(abc.NamespaceName(main.nSuper), "flash.display");
    ASSERT_EQ(main.traits.size(), 2u);
    EXPECT_EQ(abc.Name(main.traits[1].nName), "frame5");
    EXPECT_EQ(main.traits[1].nKind, kAbcTraitMethod);
    const SAbcMethod& frame5 = abc.methods[main.traits[1].nIndex];
    ASSERT_NE(frame5.nBody, kAbcNoBody);
    EXPECT_EQ(abc.bodies[frame5.nBody].error, kAbcOk);
    // Entry 0 stands for the pool's reserved index, so one written double makes a vector of two
    // and 0.5 is at index 1.
    EXPECT_EQ(abc.doubles.size(), 2u);
    EXPECT_EQ(abc.doubles[1], 0.5);
    ASSERT_EQ(abc.scripts.size(), 1u);
    EXPECT_EQ(abc.scripts[0].traits[0].nKind, kAbcTraitClass);
    for (const SAbcBody& body : abc.bodies)
        EXPECT_EQ(body.error, kAbcOk);
}

TEST(AbcReader, EveryTruncationIsCutAndLeavesNothing)
{
    const Bytes whole = TimelineFile();
    for (size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        SAbcFile abc;
        // A count may meet the cut before the entries it counts do.
        const std::string fault = Read(cut, &abc);
        EXPECT_TRUE(fault == Fault(kAbcCut) || fault == Fault(kAbcTooMany)) << size << ": " << fault;
        EXPECT_TRUE(abc.bodies.empty() && abc.instances.empty()) << size;
    }
}

// Files built part by part: each holds one fault, found where it lies.
TEST(AbcReader, HostileTablesEndTheReading)
{
    // One string "a", one package namespace, the QName a in it, and a
    // method of no parameters: what the cases below point at.
    SRawAbc base;
    // Pool counts are one more than their entries: 02 is one string, then come its length 1 and
    // 0x61, "a".
    base.strings = Hex("02 01 61");
    base.namespaces = Hex("02 16 01");
    base.names = Hex("02 07 01 01");
    // The method count has no such offset: 01 is one method, followed by zero parameters, return
    // type 0, name 0 and flags 0. Its index is 0, so index 1 is already out of range.
    base.methods = Hex("01 00 00 00 00");
    // Each case changes a fresh copy of the base, so no change carries over to the next case.
    auto with = [&base](const std::function<void(SRawAbc&)>& change) {
        SRawAbc parts = base;
        change(parts);
        return RawAbc(parts);
    };
    // The counts are chosen to overrun what is left. FF FF 03 claims 65535 as its count; the
    // doubles case has count 3, so two entries of 8 bytes, with 9 bytes left; the string case
    // claims 127 bytes and has one. A count that cannot fit gives kAbcTooMany, a single item that
    // runs out gives kAbcCut. A TypeName may refer only to a name before it, so itself and a later
    // one are both kAbcBadIndex.
    const struct {
        const char* what;
        Bytes file;
        AbcError expected;
    } cases[] = {
        {"the base itself", with([](SRawAbc&) {}), kAbcOk},
        {"no version", Hex("10 00"), kAbcCut},
        {"int count beyond the bytes", with([](SRawAbc& p) { p.ints = Hex("FF FF 03"); }), kAbcTooMany},
        {"u30 of 32 bits", with([](SRawAbc& p) { p.ints = Hex("FF FF FF FF 0F"); }), kAbcBadInteger},
        {"doubles beyond the bytes", Hex("10 00 2E 00 00 00 03 00 00 00 00 00 00 00 00 00"), kAbcTooMany},
        {"string past the end", Concat({Hex("10 00 2E 00 00 00 00 02 7F 61")}), kAbcCut},
        {"namespace of kind 0x42", with([](SRawAbc& p) { p.namespaces = Hex("02 42 01"); }), kAbcBadKind},
        {"namespace's name out of the strings", with([](SRawAbc& p) { p.namespaces = Hex("02 16 02"); }), kAbcBadIndex},
        {"set of namespace 0", with([](SRawAbc& p) { p.sets = Hex("02 01 00"); }), kAbcBadIndex},
        {"set of a namespace past the pool", with([](SRawAbc& p) { p.sets = Hex("02 01 02"); }), kAbcBadIndex},
        {"name of kind 0x33", with([](SRawAbc& p) { p.names = Hex("02 33"); }), kAbcBadKind},
        {"QName of namespace 2", with([](SRawAbc& p) { p.names = Hex("02 07 02 01"); }), kAbcBadIndex},
        {"Multiname of set 0", with([](SRawAbc& p) { p.names = Hex("02 09 01 00"); }), kAbcBadIndex},
        {"TypeName of itself", with([](SRawAbc& p) { p.names = Hex("02 1D 01 00"); }), kAbcBadIndex},
        {"TypeName of a later name", with([](SRawAbc& p) { p.names = Hex("03 1D 02 00 07 01 01"); }), kAbcBadIndex},
        {"method count beyond the bytes", with([](SRawAbc& p) { p.methods = Hex("C0 84 3D"); }), kAbcTooMany},
        {"method's return type out of the names", with([](SRawAbc& p) { p.methods = Hex("01 00 05 00 00"); }), kAbcBadIndex},
        {"more options than parameters", with([](SRawAbc& p) { p.methods = Hex("01 00 00 00 08 01 00 00"); }), kAbcTooMany},
        {"option of kind 0x02", with([](SRawAbc& p) { p.methods = Hex("01 01 00 00 00 08 01 01 02"); }), kAbcBadKind},
        {"option's int out of the pool", with([](SRawAbc& p) { p.methods = Hex("01 01 00 00 00 08 01 01 03"); }), kAbcBadIndex},
        {"metadata of a key out of the strings", with([](SRawAbc& p) { p.metadata = Hex("01 01 01 05 01"); }), kAbcBadIndex},
        {"class named by name 0", with([](SRawAbc& p) { p.classes = Hex("01 00 00 00 00 00 00 00 00"); }), kAbcBadIndex},
        {"class named by a Multiname", with([](SRawAbc& p) {
             // Set 1 holds namespace 1, and name 1 is a Multiname (kind 0x09) of string 1 in that
             // set. These indexes are all in range, so what is refused is the kind of the class's
             // name.
             p.sets = Hex("02 01 01");
             p.names = Hex("02 09 01 01");
             p.classes = Hex("01 01 00 00 00 00 00 00 00");
         }), kAbcBadKind},
        {"constructor out of the methods", with([](SRawAbc& p) { p.classes = Hex("01 01 00 00 00 01 00 00 00"); }), kAbcBadIndex},
        {"trait of kind 9", with([](SRawAbc& p) { p.classes = Hex("01 01 00 00 00 00 01 01 09 00 00 00 00"); }), kAbcBadKind},
        {"class trait of class 1 of 1", with([](SRawAbc& p) { p.classes = Hex("01 01 00 00 00 00 01 01 04 00 01 00 00"); }), kAbcBadIndex},
        {"slot's default of a missing double", with([](SRawAbc& p) { p.classes = Hex("01 01 00 00 00 00 01 01 00 01 00 01 06 00 00"); }), kAbcBadIndex},
        {"trait metadata out of the table", with([](SRawAbc& p) { p.classes = Hex("01 01 00 00 00 00 01 01 41 00 00 01 00 00 00"); }), kAbcBadIndex},
        {"script's init out of the methods", with([](SRawAbc& p) { p.scripts = Hex("01 01 00"); }), kAbcBadIndex},
        {"body of method 1 of 1", with([](SRawAbc& p) { p.bodies = Hex("01 01 01 01 00 01 01 47 00 00"); }), kAbcBadIndex},
        {"two bodies of one method", with([](SRawAbc& p) { p.bodies = Hex("02 00 01 01 00 01 01 47 00 00 00 01 01 00 01 01 47 00 00"); }), kAbcBadBody},
        {"code longer than the file", with([](SRawAbc& p) { p.bodies = Hex("01 00 01 01 00 01 10 47"); }), kAbcCut},
        {"exception count beyond the bytes", with([](SRawAbc& p) { p.bodies = Hex("01 00 01 01 00 01 01 47 7F"); }), kAbcTooMany},
        {"handler's type out of the names", with([](SRawAbc& p) { p.bodies = Hex("01 00 01 01 00 01 01 47 01 00 01 00 05 00 00"); }), kAbcBadIndex},
    };
    for (const auto& c : cases) {
        SAbcFile abc;
        EXPECT_EQ(Read(c.file, &abc), Fault(c.expected)) << c.what;
        if (c.expected != kAbcOk) {
            // A fault in a late part, such as the scripts, must also clear the strings and methods
            // read before it. The base case is left out because it keeps them.
            EXPECT_TRUE(abc.methods.empty() && abc.strings.empty()) << c.what;
        }
    }
}

// A body whose code a player would reject is marked, the rest of the file
// stands.
TEST(AbcReader, CodeIsCheckedInstructionByInstruction)
{
    // A jump counts from the end of its 4 bytes: 10 01 00 00 lands on 5, while FF FF FF is -1 and
    // lands on 3, in its own operand. A switch counts from its own opcode and writes its case
    // count less one: with the switch at 2 and count 01, cases 0B and 0C land on 13 and 14. Count
    // 05 claims six cases of 3 bytes where 3 bytes are left. Landing exactly on the code's size is
    // already out.
    const struct {
        const char* what;
        Bytes code;
        // The exception table with its count: 01 00 02 01 00 00 is one handler from 0 to 2 with
        // target 1, type 0 and name 0.
        Bytes handlers;
        std::uint32_t locals;
        AbcError expected;
        // Where in the code the fault is expected: the start of the bad instruction, or 1 for the
        // handler whose target is 1. It is 0 for good code.
        DWORD at;
    } cases[] = {
        {"straight code", Hex("D0 30 2C 01 29 47"), Hex("00"), 1, kAbcOk, 0},
        {"a jump forward onto an instruction", Hex("10 01 00 00 02 47"), Hex("00"), 1, kAbcOk, 0},
        {"a switch onto its cases", Hex("24 00 1B 00 00 00 01 0B 00 00 0C 00 00 02 47"), Hex("00"), 1, kAbcOk, 0},
        {"an opcode no player knows", Hex("02 FF 47"), Hex("00"), 1, kAbcBadCode, 1},
        {"an operand cut by the end", Hex("02 2C"), Hex("00"), 1, kAbcBadCode, 1},
        {"pushstring of string 0", Hex("2C 00 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"pushstring past the strings", Hex("2C 02 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"getlex of name 2", Hex("60 02 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"pushint of an empty pool", Hex("2D 01 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"getlocal past the locals", Hex("62 01 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"newclass of no class", Hex("58 00 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"newfunction past the methods", Hex("40 01 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"newcatch of no handler", Hex("5A 00 47"), Hex("00"), 1, kAbcBadIndex, 0},
        {"a jump into an operand", Hex("10 FF FF FF 02 47"), Hex("00"), 1, kAbcBadBranch, 0},
        {"a jump past the end", Hex("10 02 00 00 02 47"), Hex("00"), 1, kAbcBadBranch, 0},
        {"a branch before the start", Hex("11 F0 FF FF 47"), Hex("00"), 1, kAbcBadBranch, 0},
        {"a switch case into an operand", Hex("24 00 1B 00 00 00 00 03 00 00 47"), Hex("00"), 1, kAbcBadBranch, 2},
        {"a switch whose cases run past the end", Hex("24 00 1B 00 00 00 05 00 00 00"), Hex("00"), 1, kAbcBadCode, 2},
        {"a handler's target in an operand", Hex("2C 01 47"), Hex("01 00 02 01 00 00"), 1, kAbcBadBranch, 1},
        {"a handler ending past the code", Hex("02 47"), Hex("01 00 03 00 00 00"), 1, kAbcBadBranch, 0},
        {"no register for this", Hex("47"), Hex("00"), 0, kAbcBadBody, 0},
        {"more registers than kept", Hex("47"), Hex("00"), kMaxAbcLocals + 1, kAbcBadBody, 0},
    };
    for (const auto& c : cases) {
        SRawAbc parts;
        parts.strings = Hex("02 01 61");
        parts.namespaces = Hex("02 16 01");
        parts.names = Hex("02 07 01 01");
        parts.methods = Hex("01 00 00 00 00");
        // Body count 1, method 0 and stack 1 come before the locals, scope depths 0 and 1 before
        // the code's length, and the last 00 is an empty trait list. The length is taken from the
        // code, so a case can change its code freely.
        parts.bodies = Concat({Hex("01 00 01"), U30(c.locals), Hex("00 01"), U30(static_cast<std::uint32_t>(c.code.size())),
                               c.code, c.handlers, Hex("00")});
        SAbcFile abc;
        ASSERT_EQ(Read(RawAbc(parts), &abc), Fault(kAbcOk)) << c.what;
        ASSERT_EQ(abc.bodies.size(), 1u);
        EXPECT_EQ(Fault(abc.bodies[0].error), Fault(c.expected)) << c.what;
        EXPECT_EQ(abc.bodies[0].nBadAt, c.at) << c.what;
    }
}

TEST(AbcReader, FindsTheFileAfterDoAbc2sName)
{
    // Four bytes of flags, six of name and its zero put the file at 4 + 6 + 1 = 11. A size of 10
    // ends before the zero and 3 ends inside the flags, so both must fail.
    const Bytes body = Concat({Hex("01 00 00 00"), Text("frame1"), Hex("00 10 00")});
    size_t start = 0;
    ASSERT_TRUE(AbcStart(body.data(), body.size(), &start));
    EXPECT_EQ(start, 11u);
    EXPECT_FALSE(AbcStart(body.data(), 10, &start));
    EXPECT_FALSE(AbcStart(body.data(), 3, &start));
}

}  // namespace

namespace {

// Takes movies along the whole path from file to model: each is written out as movie.swf, read by
// CSwf and turned into an SMovieModel.
class AbcModelTest : public ScratchTest {
protected:
    SMovieModel Model(const Bytes& tags)
    {
        CSwf swf;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do
        // not compile in a function that returns one. A failed read is reported and the model is
        // still built.
        EXPECT_EQ(2, swf.ReadSwf(Put("movie.swf", PlainMovie(MovieHeader(), tags)).c_str()));
        SMovieModel model;
        EXPECT_TRUE(BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model));
        return model;
    }
};

// SymbolClass names the classes of the main timeline (0), of clips and of
// sounds; each DoABC's abcFile is kept without DoABC2's flags and name; a
// movie that says it is ActionScript 3 keeps no AVM1 script, as a player
// runs none.
TEST_F(AbcModelTest, KeepsTheAbcAndTheClassesOfSymbols)
{
    const Bytes abc = TimelineFile();
    const Bytes doAction = Tag(12, Hex("07 00"));
    const Bytes doInitAction = Tag(59, Hex("02 00 07 00"));
    // The same abcFile comes twice, once behind DoABC2's flags and name and once bare in tag 72,
    // so both entries must come out equal although only the first has a header to take off.
    const Bytes tags = Concat({DoAbc(abc), Tag(72, abc), SymbolClass({{0, "game.Main"}, {2, "Music"}}), doAction,
                               doInitAction, Tag(kShowFrame, {})});
    // Only the first tag differs between the two movies, so a difference between their models
    // comes from the ActionScript 3 bit.
    const SMovieModel as3 = Model(Concat({FileAttributes(true), tags}));
    EXPECT_TRUE(as3.bAs3);
    ASSERT_EQ(as3.abcFiles.size(), 2u);
    EXPECT_EQ(as3.abcFiles[0], abc);
    EXPECT_EQ(as3.abcFiles[1], abc);
    EXPECT_EQ(as3.symbolClasses, (std::map<WORD, std::string>{{0, "game.Main"}, {2, "Music"}}));
    EXPECT_EQ(as3.classes.at("Music"), 2);
    EXPECT_TRUE(as3.scripts.empty() && as3.initScripts.empty());
    EXPECT_TRUE(as3.bScripted);

    const SMovieModel avm1 = Model(Concat({FileAttributes(false), tags}));
    EXPECT_FALSE(avm1.bAs3);
    EXPECT_EQ(avm1.scripts.size(), 2u);
}

}  // namespace
