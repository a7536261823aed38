// What the machine follows, and where it stops:
// - Every abcFile is read and checked whole first (abc_reader.cpp); one the
//   reader refuses is named and none of it runs, and a method whose body a
//   player would reject ends the script that calls it.
// - The document class (SymbolClass id 0) is made on the main timeline when
//   the player says the movie starts; a clip's class (SymbolClass of its
//   DefineSprite id) when the clip is placed. Their constructors run there,
//   and the frame methods they give addFrameScript run each time their
//   timeline enters that frame.
// - Registers, the operand and scope stacks, constants of every pool,
//   arithmetic and comparisons on known values, branches on known
//   conditions, the fields of the movie's own objects (slots and properties
//   set by its own code), calls of its own methods (bounded depth), new of
//   its own classes. A class's static initialiser runs as newclass makes
//   the class, once, after the script that defines the class's base has
//   run; the class's methods see its statics and its bases' by name.
// - Timeline control on this and on named children: stop, play,
//   gotoAndStop, gotoAndPlay, nextFrame, prevFrame, currentFrame,
//   totalFrames, getChildByName, parent, root.
// - Sounds: new of a sound class, play(startTime, loops, transform) giving
//   a SoundChannel, its stop() and soundTransform; new SoundTransform(volume,
//   pan); SoundMixer.stopAll() and SoundMixer.soundTransform; getTimer().
// - Anything else is unknown: the machine goes on past it (a call on an
//   unknown value gives an unknown value) and stops at the first decision
//   on one, a throw, or a bound; addEventListener is named, its listener is
//   not run.
#include "as3_machine.h"

#include "abc_code.h"
#include "abc_file.h"
#include "as3_value.h"
#include "movie_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Bounds on what scripts may do: instructions run in one frame of the main
// timeline, calls within calls, values on a method's stack and scopes, the
// objects made, the fields kept, a class's bases, the length of a string.
constexpr unsigned long long kMaxInstructionsAFrame = 100000;
constexpr int kMaxCallDepth = 64;
constexpr size_t kMaxStack = 4096;
constexpr size_t kMaxScopes = 256;
// The global object made in the constructor takes index 0 and counts towards this.
constexpr size_t kMaxObjects = 65536;
constexpr size_t kMaxFields = 65536;
constexpr int kMaxBases = 64;
constexpr size_t kMaxString = 1024;

// Method flags that put more than the parameters in the registers.
constexpr BYTE kNeedArguments = 0x01;
// Either flag puts a value in the register after the parameters; Call fills it with an unknown,
// since the machine builds no arrays.
constexpr BYTE kNeedRest = 0x04;

// A class of the movie's: which abcFile, which class in it.
struct SClassRef {
    // A file below 0 means no class. FullName, Base and ClassObject index m_files with it at once,
    // so their callers check Valid() first.
    int nFile = -1;
    DWORD nClass = 0;
    bool Valid() const { return nFile >= 0; }
    bool operator==(const SClassRef& other) const { return nFile == other.nFile && nClass == other.nClass; }
};

// The player's classes the machine gives a meaning to.
enum Builtin : BYTE { kNoBuiltin, kSoundClass, kSoundChannel, kSoundTransform, kSoundMixer, kGetTimer };

// One record serves each kind of object, and values refer to it by its index in m_objects. That
// vector moves its records when it grows, so a pointer to one must be looked up again, or the
// record copied, once code that may make objects has run.
struct SObject {
    enum Kind : BYTE { kGlobal, kTimeline, kInstance, kClass, kBuiltin, kSound, kChannel, kTransform, kClosure, kActivation };
    Kind kind = kInstance;
    // Left invalid for a timeline until FirstReached or Placed gives it the movie's class; the
    // searches through the bases then end at once and find nothing.
    SClassRef type;          // kTimeline, kInstance, kClass, kSound: the movie's class
    Builtin builtin = kNoBuiltin;  // kBuiltin
    TimelineRef nTimeline = 0;     // kTimeline
    // Empty for a plain new Sound(), which has no class of the movie's to bind it; play() on one
    // is then named as left out.
    std::string soundName;         // kSound: the name its class is bound to a DefineSound under
    ChannelRef nChannel = 0;       // kChannel
    double volume = 1;             // kTransform, kChannel: 0 to 1
    // The host takes a channel's level as a share of this, so it stays fixed while volume follows
    // what the script sets.
    double startVolume = 1;        // kChannel: its volume when it started
    double pan = 0;                // -1 to 1
    int nFile = 0;                 // kClosure, kActivation: the abcFile of the method
    // The two uses index different tables: methods of the abcFile for a closure, bodies for an
    // activation.
    DWORD nMethod = 0;             // kClosure: the method; kActivation: its body
    unsigned nReceiver = 0;        // kClosure: this
    // Holds just what code has set. A slot that is declared but not set is absent, and GetProperty
    // works out its default when it is read.
    std::map<std::string, SAs3Value> fields;
    // The values are indices in m_objects of kClosure objects; addFrameScript fills the map and
    // FrameEntered looks frames up in it.
    std::map<DWORD, unsigned> frameScripts;  // kTimeline: closures by frame (from 0)
    bool defined = false;     // kClass: its static initialiser has been run
    bool unfollowed = false;  // kClass: its static initialiser stopped, so the statics it did not set are unknown
};

// Names of methods that move a timeline or a sound: one called on a value
// the machine cannot tell is named as left out.
bool IsControl(const std::string& name)
{
    // getChildByName and addFrameScript are not here: leaving them out on an unknown value moves
    // no timeline by itself.
    static const char* const kNames[] = {"stop", "play", "gotoAndStop", "gotoAndPlay", "nextFrame", "prevFrame",
                                         "stopAll"};
    for (const char* control : kNames) {
        if (name == control)
            return true;
    }
    return false;
}

// A slot's value before code sets it: its declared default, or without
// one, its type's (0 for int and uint, NaN for Number, false for Boolean,
// null for any other named type, undefined for none).
SAs3Value SlotDefault(const SAbcFile& abc, const SAbcTrait& trait, const std::string& name)
{
    // The value kinds that index a pool return straight from the switch. What passes it has either
    // an explicit undefined or no default at all, and the type then decides.
    SAs3Value null;
    null.kind = SAs3Value::kNull;
    switch (trait.nValueKind) {
    case kAbcValueInt: return SAs3Value::Number(abc.ints[trait.nValue]);
    case kAbcValueUint: return SAs3Value::Number(abc.uints[trait.nValue]);
    case kAbcValueDouble: return SAs3Value::Number(abc.doubles[trait.nValue]);
    case kAbcValueUtf8: return SAs3Value::String(abc.strings[trait.nValue]);
    case kAbcValueTrue: return SAs3Value::Boolean(true);
    case kAbcValueFalse: return SAs3Value::Boolean(false);
    case kAbcValueNull: return null;
    case kAbcValueUndefined: break;
    default: return SAs3Value::Unknown(name);  // a namespace
    }
    // A value index other than 0 means undefined was written out as the default; a type index of 0
    // means the slot was declared without a type. Both give undefined.
    if (trait.nValue != 0 || trait.nIndex == 0)
        return SAs3Value();
    // The type names that matter lie in the unnamed package, so a class called int inside a
    // package of the movie's still starts as null.
    const std::string& type = abc.Name(trait.nIndex);
    if (!abc.NamespaceName(trait.nIndex).empty() || abc.multinames[trait.nIndex].nKind != kAbcQName)
        return null;
    if (type == "int" || type == "uint")
        return SAs3Value::Number(0);
    if (type == "Number")
        return SAs3Value::Number(std::nan(""));
    if (type == "Boolean")
        return SAs3Value::Boolean(false);
    return null;
}

// Why a script ended before its end.
struct SStop {
    std::string why;
};

// Runs the movie's ActionScript 3 when the player reports an event. FirstReached, Placed and
// FrameEntered pick a method and pass it to RunEntry, which goes through Call and Execute to Step,
// one instruction at a time. Step acts on the objects here and moves timelines and sounds through
// the host. A step that cannot be followed returns false, and that unwinds through the calls to
// the entry, which reports the reason.
class CAs3Engine final : public IScriptEngine {
public:
    explicit CAs3Engine(const SMovieModel& model);

    // The count is shared by whatever runs until the next call of this, across calls and clips, so
    // one busy script can use up the frame's bound for those after it.
    void BeginFrame() override { m_nFrameInstructions = 0; }
    void FirstReached(IScriptHost& host, DWORD frame) override;
    // Empty because this engine is driven by the other events: classes when a timeline appears,
    // and frame methods in FrameEntered.
    void RunScript(IScriptHost&, TimelineRef, DWORD) override {}
    void Placed(IScriptHost& host, TimelineRef timeline, const STimelineEvent& place) override;
    void FrameEntered(IScriptHost& host, TimelineRef timeline, DWORD frame) override;
    const SScriptCounts& Counts() const override { return m_counts; }

private:
    // One method running: its registers, stacks and place.
    struct SActivation {
        // Points into m_files, as body does. That vector grows in the constructor and nowhere
        // else, so both stay good while a method runs.
        const SAbcFile* abc = nullptr;
        const SAbcBody* body = nullptr;
        SClassRef owner;  // the class whose method it is, for super
        std::vector<SAs3Value> registers;
        std::vector<SAs3Value> stack;
        std::vector<SAs3Value> scopes;
        // Byte position in the body's code. Execute moves it to the next instruction before Step
        // runs, and a branch in Step overwrites it.
        size_t nPc = 0;
    };

    // Entry points: a script runs to its end or stops, counted and named.
    void RunEntry(IScriptHost& host, unsigned receiver, int file, const SClassRef& type, DWORD method, const char* what);
    bool Call(const SAbcFile& abc, DWORD method, const SAs3Value& receiver, std::vector<SAs3Value> args,
              const SClassRef& owner, SAs3Value* result);
    bool Execute(SActivation& a, SAs3Value* result);
    bool Step(SActivation& a, const SAbcInstruction& op, size_t start, bool* returned, SAs3Value* result);

    // Returns false so that a caller can return it directly. The first reason is kept, since a
    // stop deep in a call is the cause of the failures seen while it unwinds; RunEntry and
    // DefineClass clear the reason before they start.
    bool Fail(const std::string& why)
    {
        if (m_why.empty())
            m_why = why;
        return false;
    }
    bool Push(SActivation& a, SAs3Value value);
    SAs3Value Pop(SActivation& a);
    bool PopArgs(SActivation& a, DWORD count, std::vector<SAs3Value>* args);
    // A multiname's local name, with its run-time parts popped; false when
    // the name cannot be told (then *name says what it was).
    bool PropertyName(SActivation& a, DWORD multiname, std::string* name);

    // The index of a new object, 0 past the bound on objects.
    unsigned NewObject(SObject object);
    // A new object as *value; false, with the script stopped, past the bound.
    bool Make(SObject object, SAs3Value* value);
    // The one object made for key: made the first time it is asked for.
    template <class Key>
    SAs3Value Once(std::map<Key, unsigned>& made, const Key& key, SObject object, const std::string& what);
    // Null for values that are not objects. The pointer holds until the next object is made, which
    // a Call, a Make or a ClassObject may do.
    SObject* Object(const SAs3Value& value) { return value.kind == SAs3Value::kObject ? &m_objects[value.nObject] : nullptr; }
    SAs3Value TimelineObject(TimelineRef timeline);
    std::string Describe(const SAs3Value& value) const;

    // Classes.
    SClassRef FindClass(const SAbcFile& abc, DWORD multiname) const;
    SClassRef FindClassByName(const std::string& dotted) const;
    Builtin BuiltinByName(const std::string& name) const;
    SClassRef Base(const SClassRef& type) const;
    bool Extends(SClassRef type, const char* builtin) const;
    const SAbcTrait* FindTrait(SClassRef type, const std::string& name, bool statics, SClassRef* owner) const;
    const SAbcTrait* FindSlot(const SObject& object, DWORD slot) const;
    std::string FullName(const SClassRef& type) const;
    SAs3Value ClassObject(const SClassRef& type);
    // Runs the static initialiser of the class newclass made, the first
    // time.
    void DefineClass(const SClassRef& type, const SAs3Value& made);
    // The class object of the running method's class or of one of its
    // bases whose statics hold name, which a player puts in the scope of
    // the class's methods; false when none does.
    bool StaticScope(const SClassRef& owner, const std::string& name, SAs3Value* scope);

    bool HasProperty(const SAs3Value& object, const std::string& name);
    bool GetProperty(const SAs3Value& object, const std::string& name, SAs3Value* value);
    bool SetProperty(const SAs3Value& object, const std::string& name, const SAs3Value& value);
    // super: the method of the class from (the running method's base), or
    // when from is none the player's own, not an override of the object's.
    bool CallProperty(const SAs3Value& object, const std::string& name, std::vector<SAs3Value>& args, SAs3Value* result,
                      bool super = false, const SClassRef& from = SClassRef());
    bool CallTimeline(SObject& timeline, const std::string& name, std::vector<SAs3Value>& args, SAs3Value* result,
                      bool* handled);
    bool Construct(const SAs3Value& type, std::vector<SAs3Value>& args, SAs3Value* result);
    bool Goto(TimelineRef timeline, const SAs3Value& where, bool play);
    bool CallValue(const SAs3Value& function, const SAs3Value& receiver, std::vector<SAs3Value>& args, SAs3Value* result);

    unsigned long long Remaining(const SAbcBody& body, size_t pc) const;
    // Runs, once, the init of the script that defines name, as a player
    // does when code first names what a script defines; false when it
    // stopped.
    bool InitScriptOf(const std::string& name);
    // Marks a script's init as run: false when it was already.
    bool TakeScript(int file, DWORD script);
    // Runs the init of the script that defines the class, when it has not
    // run, before an instance of it is made, as a player defines a class
    // before it makes one.
    void DefineBeforeEntry(IScriptHost& host, const SClassRef& type);

    const SMovieModel& m_model;
    // The position of a file here is its position in the model's abcFiles, and SClassRef, closures
    // and m_scriptsRun all count by it.
    std::vector<SAbcFile> m_files;
    std::vector<std::string> m_faults;  // the abcFiles refused, said once
    std::map<std::string, SClassRef> m_classByName;  // full names and, where one only has it, local names
    std::vector<SObject> m_objects;
    std::map<TimelineRef, unsigned> m_timelines;
    std::map<std::pair<int, DWORD>, unsigned> m_classObjects;
    // Lets the global object run a script the first time code reads a name that the script
    // defines.
    std::map<std::string, std::pair<int, DWORD>> m_scriptOf;  // a name's script: the first that defines it
    std::vector<std::vector<bool>> m_scriptsRun;  // by file, by script
    unsigned m_nGlobal = 0;
    // Counts the fields added to objects together with the frame scripts, over the whole run;
    // overwriting one adds nothing.
    size_t m_nFields = 0;
    // The host of the event being handled. Each entry point sets it before it touches a property,
    // since HasProperty, GetProperty and the calls use it without a check.
    IScriptHost* m_pHost = nullptr;
    int m_nDepth = 0;
    unsigned long long m_nFrameInstructions = 0;
    // The reason of the stop now unwinding; empty while code runs on.
    std::string m_why;
    SScriptCounts m_counts;
};

// Reads each abcFile of the model and builds the name tables that the later look-ups need. No
// script code runs here, as there is no host yet to report to or to move.
CAs3Engine::CAs3Engine(const SMovieModel& model) : m_model(model)
{
    // Taking index 0 for the global object also frees 0 to mean failure in NewObject.
    m_objects.emplace_back();  // index 0: the global object
    m_objects[0].kind = SObject::kGlobal;
    std::map<std::string, int> localNames;
    for (size_t f = 0; f < model.abcFiles.size(); ++f) {
        const std::vector<BYTE>& bytes = model.abcFiles[f];
        SAbcFile abc;
        size_t at = 0;
        const AbcError error = ReadAbcFile(bytes.data(), bytes.size(), &abc, &at);
        if (error != kAbcOk) {
            // The text waits in m_faults until FirstReached has a host to tell. Files are counted
            // from 1 in it, so the first is DoABC 1.
            m_faults.push_back("the ActionScript 3 of DoABC " + std::to_string(f + 1) + ", " + AbcErrorText(error) +
                               " at byte " + std::to_string(at));
        }
        // Pushed even when the file was refused, so that the indices of the files after it do not
        // shift.
        m_files.push_back(std::move(abc));
        const SAbcFile& file = m_files.back();
        m_scriptsRun.emplace_back(file.scripts.size(), false);
        for (DWORD sc = 0; sc < file.scripts.size(); ++sc) {
            // emplace keeps an entry that exists, so a name defined by two scripts belongs to the
            // earlier one.
            for (const SAbcTrait& trait : file.scripts[sc].traits)
                m_scriptOf.emplace(file.Name(trait.nName), std::make_pair(static_cast<int>(f), sc));
        }
        // The instance at index c and the class at index c are two halves of one class, so a
        // single number names both.
        for (DWORD c = 0; c < file.instances.size(); ++c) {
            const std::string& ns = file.NamespaceName(file.instances[c].nName);
            const std::string& local = file.Name(file.instances[c].nName);
            const SClassRef ref{static_cast<int>(f), c};
            // The first class of a name is the one a player defines.
            m_classByName.emplace(ns.empty() ? local : ns + "." + local, ref);
            // The class game.Hero is stored as "game.Hero" and, under a leading \x01, as "Hero".
            // The mark keeps the short entry apart from a class Hero that lies in no package,
            // which FindClassByName tries first.
            if (!ns.empty() && ++localNames[local] == 1)
                m_classByName.emplace("\x01" + local, ref);
        }
    }
}

// 0 is free to mean that the bound is reached, because index 0 was taken by the global object
// before anything else was made.
unsigned CAs3Engine::NewObject(SObject object)
{
    if (m_objects.size() >= kMaxObjects)
        return 0;
    m_objects.push_back(std::move(object));
    return static_cast<unsigned>(m_objects.size() - 1);
}

// For objects whose absence must stop the script. Once is the other way: it gives an unknown value
// and the script goes on.
bool CAs3Engine::Make(SObject object, SAs3Value* value)
{
    const unsigned index = NewObject(std::move(object));
    if (index == 0)
        return Fail("more objects than it keeps");
    *value = SAs3Value::Object(index);
    return true;
}

// Gives the same object for the same key each time, so what a script sets on a timeline or a class
// is still there at the next event. At the bound nothing is recorded in made and the value is
// unknown, named by what.
template <class Key>
SAs3Value CAs3Engine::Once(std::map<Key, unsigned>& made, const Key& key, SObject object, const std::string& what)
{
    const auto found = made.find(key);
    if (found != made.end())
        return SAs3Value::Object(found->second);
    const unsigned index = NewObject(std::move(object));
    if (index == 0)
        return SAs3Value::Unknown(what);
    made[key] = index;
    return SAs3Value::Object(index);
}

// A reference of 0 means no timeline and gives undefined. A new object has no class yet;
// FirstReached or Placed sets it before the constructor runs.
SAs3Value CAs3Engine::TimelineObject(TimelineRef timeline)
{
    if (timeline == 0)
        return SAs3Value();
    SObject object;
    object.kind = SObject::kTimeline;
    object.nTimeline = timeline;
    return Once(m_timelines, timeline, std::move(object), "a timeline");
}

// Text for messages and for the names of unknown values. An unknown keeps its own description, so
// a report can say "stage.stageWidth" instead of a bare "unknown".
std::string CAs3Engine::Describe(const SAs3Value& value) const
{
    std::string text;
    if (value.kind == SAs3Value::kUnknown)
        return value.text;
    if (ToText(value, &text))
        return text;
    return "an object";
}

// The form that SymbolClass uses, such as "game.Hero", or "Hero" without a package. The type must
// be valid.
std::string CAs3Engine::FullName(const SClassRef& type) const
{
    const SAbcFile& abc = m_files[type.nFile];
    const DWORD name = abc.instances[type.nClass].nName;
    const std::string& ns = abc.NamespaceName(name);
    return ns.empty() ? abc.Name(name) : ns + "." + abc.Name(name);
}

// The name as it stands goes first, so a class outside packages wins over a packaged one with the
// same local name. A name with a dot has no second try: "game.Hero" does not fall back to Hero.
SClassRef CAs3Engine::FindClassByName(const std::string& dotted) const
{
    auto found = m_classByName.find(dotted);
    if (found == m_classByName.end() && dotted.find('.') == std::string::npos)
        found = m_classByName.find("\x01" + dotted);
    return found != m_classByName.end() ? found->second : SClassRef();
}

// The class a name stands for: by its QName's package, or by the packages
// of its namespace set, or by its local name alone.
SClassRef CAs3Engine::FindClass(const SAbcFile& abc, DWORD multiname) const
{
    const std::string& local = abc.Name(multiname);
    // Empty when the name is made at run time, which a class table cannot answer.
    if (local.empty())
        return SClassRef();
    const SAbcMultiname& name = abc.multinames[multiname];
    if (name.nKind == kAbcQName || name.nKind == kAbcQNameA) {
        const std::string& ns = abc.NamespaceName(multiname);
        auto found = m_classByName.find(ns.empty() ? local : ns + "." + local);
        if (found != m_classByName.end())
            return found->second;
    } else if (name.nKind == kAbcMultiname || name.nKind == kAbcMultinameA) {
        // A namespace set lists the packages open where the code was compiled. With the set {"",
        // "game"} and the local name Hero, "Hero" is looked up before "game.Hero".
        for (DWORD ns : abc.namespaceSets[name.nSet]) {
            const std::string& package = abc.strings[abc.namespaces[ns].nName];
            auto found = m_classByName.find(package.empty() ? local : package + "." + local);
            if (found != m_classByName.end())
                return found->second;
        }
    }
    return FindClassByName(local);
}

// Goes by local name and leaves the package out. GetProperty asks this after the movie's own
// classes, so a class Sound of the movie's is taken before the player's.
Builtin CAs3Engine::BuiltinByName(const std::string& name) const
{
    if (name == "Sound")
        return kSoundClass;
    if (name == "SoundChannel")
        return kSoundChannel;
    if (name == "SoundTransform")
        return kSoundTransform;
    if (name == "SoundMixer")
        return kSoundMixer;
    if (name == "getTimer")
        return kGetTimer;
    return kNoBuiltin;
}

// Invalid both when the class has no base and when its base is one of the player's, as those are
// in no abcFile. Callers take it as the end of the movie's own code.
SClassRef CAs3Engine::Base(const SClassRef& type) const
{
    const SAbcFile& abc = m_files[type.nFile];
    const DWORD super = abc.instances[type.nClass].nSuper;
    return super != 0 ? FindClass(abc, super) : SClassRef();
}

// Whether the class's bases end in the player's class of that local name.
bool CAs3Engine::Extends(SClassRef type, const char* builtin) const
{
    // The bound ends the search when a damaged file makes classes each other's bases.
    for (int i = 0; i < kMaxBases && type.Valid(); ++i) {
        const SAbcFile& abc = m_files[type.nFile];
        const DWORD super = abc.instances[type.nClass].nSuper;
        if (super == 0)
            return false;
        const SClassRef base = FindClass(abc, super);
        // The chain has left the movie's classes, so the name of this base decides. For Beep
        // extends Sound, FindClass finds no Sound in the movie and the name matches "Sound".
        if (!base.Valid())
            return abc.Name(super) == builtin;
        type = base;
    }
    return false;
}

// Searches from the class towards its bases, so an override is met before what it overrides. owner
// receives the class that declares the trait; its file is the one that the trait's indices refer
// to.
const SAbcTrait* CAs3Engine::FindTrait(SClassRef type, const std::string& name, bool statics, SClassRef* owner) const
{
    for (int i = 0; i < kMaxBases && type.Valid(); ++i) {
        const SAbcFile& abc = m_files[type.nFile];
        const std::vector<SAbcTrait>& traits =
            statics ? abc.classes[type.nClass].traits : abc.instances[type.nClass].traits;
        for (const SAbcTrait& trait : traits) {
            if (abc.Name(trait.nName) == name) {
                *owner = type;
                return &trait;
            }
        }
        // Statics are not inherited in ActionScript 3, so the class itself is searched and no
        // base. StaticScope walks the bases on its own.
        if (statics)
            return nullptr;
        type = Base(type);
    }
    return nullptr;
}

const SAbcTrait* CAs3Engine::FindSlot(const SObject& object, DWORD slot) const
{
    // In a trait, 0 stands for no slot number given, so searching for it would match traits that
    // have none.
    if (slot == 0)
        return nullptr;
    auto search = [slot](const std::vector<SAbcTrait>& traits) -> const SAbcTrait* {
        for (const SAbcTrait& trait : traits) {
            if ((trait.nKind == kAbcTraitSlot || trait.nKind == kAbcTraitConst || trait.nKind == kAbcTraitClass) &&
                trait.nSlot == slot)
                return &trait;
        }
        return nullptr;
    };
    // For an activation nMethod is an index into bodies, whose traits are the method's local
    // variables.
    if (object.kind == SObject::kActivation)
        return search(m_files[object.nFile].bodies[object.nMethod].traits);
    if (object.kind == SObject::kClass)
        return search(m_files[object.type.nFile].classes[object.type.nClass].traits);
    // Kinds without a class of the movie's have an invalid type here, so the loop does not run and
    // the slot is not found.
    SClassRef type = object.type;
    for (int i = 0; i < kMaxBases && type.Valid(); ++i) {
        if (const SAbcTrait* trait = search(m_files[type.nFile].instances[type.nClass].traits))
            return trait;
        type = Base(type);
    }
    return nullptr;
}

// One object for each class, whatever asks first: newclass, a name read from the global object, or
// StaticScope. Past the bound on objects the value is unknown.
SAs3Value CAs3Engine::ClassObject(const SClassRef& type)
{
    SObject object;
    object.kind = SObject::kClass;
    object.type = type;
    return Once(m_classObjects, std::make_pair(type.nFile, type.nClass), std::move(object), FullName(type));
}

// Its static slots hold their defaults until code sets them (GetProperty
// gives them), as a player sets them before it runs the initialiser. One
// that stops leaves the class defined, and the statics it did not set
// unknown: the rest of it could have set them. What called newclass goes on.
void CAs3Engine::DefineClass(const SClassRef& type, const SAs3Value& made)
{
    SObject* object = Object(made);
    if (object == nullptr || object->defined)
        return;
    // Set before the initialiser runs, so a newclass of the same class met while it runs does not
    // start it again.
    object->defined = true;
    // The reason is reported here and the caller goes on, so the caller's own reason is put aside
    // and restored at the end.
    const std::string outerWhy = m_why;
    m_why.clear();
    const SAbcFile& abc = m_files[type.nFile];
    SAs3Value ignored;
    if (!Call(abc, abc.classes[type.nClass].nInit, made, {}, type, &ignored)) {
        // Looked up again by index, because the initialiser may have made objects and moved the
        // records.
        m_objects[made.nObject].unfollowed = true;
        m_pHost->LeftOut("what the ActionScript 3 static initialiser of " + FullName(type) + " does from " + m_why +
                         " on");
    }
    m_why = outerWhy;
}

// Needed because methods read their class's statics by bare name: count in a method of Hero, or of
// a class that extends it, has to reach the static of Hero.
bool CAs3Engine::StaticScope(const SClassRef& owner, const std::string& name, SAs3Value* scope)
{
    SClassRef type = owner;
    for (int i = 0; i < kMaxBases && type.Valid(); ++i) {
        SClassRef holder;
        // A class that has an object is asked through it, so fields set by code count too. One
        // without an object is searched by its traits, and an object is made for it once the name
        // is found there.
        const bool made = m_classObjects.count({type.nFile, type.nClass}) != 0;
        if (made ? HasProperty(ClassObject(type), name) : FindTrait(type, name, true, &holder) != nullptr) {
            *scope = ClassObject(type);
            return true;
        }
        type = Base(type);
    }
    return false;
}

bool CAs3Engine::Push(SActivation& a, SAs3Value value)
{
    // Each value goes through here on its way to the stack, so the two limits hold for whatever
    // instruction made it.
    if (a.stack.size() >= kMaxStack)
        return Fail("a stack deeper than 4096 values");
    // A string past the limit becomes unknown and does not stop the script, which keeps a loop
    // that joins text from growing memory without end.
    if (value.kind == SAs3Value::kString && value.text.size() > kMaxString)
        value = SAs3Value::Unknown("a string longer than 1024 bytes");
    a.stack.push_back(std::move(value));
    return true;
}

SAs3Value CAs3Engine::Pop(SActivation& a)
{
    // Checked code never pops an empty stack; one that does gets undefined.
    if (a.stack.empty())
        return SAs3Value();
    SAs3Value value = std::move(a.stack.back());
    a.stack.pop_back();
    return value;
}

bool CAs3Engine::PopArgs(SActivation& a, DWORD count, std::vector<SAs3Value>* args)
{
    // Checked before the subtraction below, which would otherwise reach in front of the first
    // value.
    if (count > a.stack.size())
        return Fail("a call with more arguments than its stack holds");
    // The arguments keep the order they were pushed in: from the stack [object, 3, 5] a count of 2
    // gives {3, 5} and leaves [object].
    args->assign(a.stack.end() - count, a.stack.end());
    a.stack.resize(a.stack.size() - count);
    return true;
}

// Pops what the name itself put on the stack, so it must run between the arguments or the value
// above it and the object below it. Even a name that cannot be told leaves the stack at the right
// height.
bool CAs3Engine::PropertyName(SActivation& a, DWORD multiname, std::string* name)
{
    const SAbcMultiname& mn = a.abc->multinames[multiname];
    if (mn.RuntimeName()) {
        const SAs3Value value = Pop(a);
        // The name lies on top and its namespace under it. The namespace is dropped, since fields
        // are kept by local name.
        if (mn.RuntimeNamespace())
            Pop(a);
        // The brackets let a caller join the text to the object's, so a read of an array by an
        // unknown index reads like an index in a report.
        if (!ToText(value, name)) {
            *name = "[" + Describe(value) + "]";
            return false;
        }
        return true;
    }
    if (mn.RuntimeNamespace())
        Pop(a);
    *name = a.abc->Name(multiname);
    return true;
}

// Tells whether a bare name resolves in this scope. It makes no objects and runs no code, so Step
// can ask each scope in turn.
bool CAs3Engine::HasProperty(const SAs3Value& value, const std::string& name)
{
    const SObject* object = Object(value);
    if (object == nullptr)
        return false;
    if (object->fields.count(name) != 0)
        return true;
    SClassRef owner;
    switch (object->kind) {
    case SObject::kTimeline: {
        // With these names a bare stop() in a frame method resolves to the timeline in scope and
        // not to the global object, where it would be unknown.
        static const char* const kTimelineNames[] = {"stop", "play", "gotoAndStop", "gotoAndPlay", "nextFrame",
                                                     "prevFrame", "addFrameScript", "currentFrame", "totalFrames",
                                                     "getChildByName", "addEventListener", "removeEventListener",
                                                     "parent", "root", "stage"};
        for (const char* known : kTimelineNames) {
            if (name == known)
                return true;
        }
        if (FindTrait(object->type, name, false, &owner) != nullptr)
            return true;
        // A child placed with an instance name is a property of its timeline even when no class
        // declares it.
        return m_pHost->Child(object->nTimeline, name) != 0;
    }
    case SObject::kInstance:
    case SObject::kSound:
        return FindTrait(object->type, name, false, &owner) != nullptr;
    case SObject::kClass:
        return FindTrait(object->type, name, true, &owner) != nullptr;
    case SObject::kActivation:
        // Names the local variables the method declares, set or not, so that a name used inside it
        // does not pass on to an outer scope.
        for (const SAbcTrait& trait : m_files[object->nFile].bodies[object->nMethod].traits) {
            if (m_files[object->nFile].Name(trait.nName) == name)
                return true;
        }
        return false;
    default:
        return false;
    }
}

// Looks in this order: fields set by code, then what the class declares, then what the player
// gives the kind of object. An unknown object gives an unknown value and the script goes on; null
// or undefined stops it, as a player would throw there.
bool CAs3Engine::GetProperty(const SAs3Value& value, const std::string& name, SAs3Value* result)
{
    if (value.kind == SAs3Value::kNull || value.kind == SAs3Value::kUndefined)
        return Fail("reading " + name + " of " + Describe(value));
    if (value.kind == SAs3Value::kUnknown) {
        *result = SAs3Value::Unknown(value.text + "." + name);
        return true;
    }
    // The count is of the bytes the text is stored in.
    if (value.kind == SAs3Value::kString && name == "length") {
        *result = SAs3Value::Number(static_cast<double>(value.text.size()));
        return true;
    }
    SObject* object = Object(value);
    if (object == nullptr) {
        *result = SAs3Value::Unknown(Describe(value) + "." + name);
        return true;
    }
    const auto field = object->fields.find(name);
    if (field != object->fields.end()) {
        *result = field->second;
        return true;
    }
    SClassRef owner;
    const SAbcTrait* trait = nullptr;
    if (object->kind == SObject::kTimeline || object->kind == SObject::kInstance || object->kind == SObject::kSound)
        trait = FindTrait(object->type, name, false, &owner);
    else if (object->kind == SObject::kClass)
        trait = FindTrait(object->type, name, true, &owner);
    if (trait != nullptr) {
        const SAbcFile& abc = m_files[owner.nFile];
        switch (trait->nKind) {
        // Each read makes a new closure, which counts towards the bound on objects. It keeps its
        // receiver, so a method passed to addFrameScript still runs on the object it was read
        // from.
        case kAbcTraitMethod: {
            // A method taken as a value: bound to its object.
            SObject closure;
            closure.kind = SObject::kClosure;
            closure.type = owner;
            closure.nFile = owner.nFile;
            closure.nMethod = trait->nIndex;
            closure.nReceiver = value.nObject;
            return Make(std::move(closure), result);
        }
        case kAbcTraitSlot:
        case kAbcTraitConst:
            // A field its code never set: its default, unless the class's
            // static initialiser stopped before it could set it.
            if (object->kind == SObject::kClass && object->unfollowed) {
                *result = SAs3Value::Unknown(abc.Name(abc.instances[owner.nClass].nName) + "." + name);
                return true;
            }
            *result = SlotDefault(abc, *trait, name);
            // A named child is a field of its timeline's class, which the
            // player sets when it places the child.
            if (object->kind == SObject::kTimeline && trait->nValue == 0) {
                // A child found wins over the null default: for a slot hero:MovieClip and a placed
                // child named hero the result is that child's timeline. Slots with a declared
                // default are not asked.
                if (const TimelineRef child = m_pHost->Child(object->nTimeline, name))
                    *result = TimelineObject(child);
            }
            return true;
        default:
            *result = SAs3Value::Unknown(name);
            return true;
        }
    }
    switch (object->kind) {
    case SObject::kGlobal: {
        // The script's init may make objects: the global is looked up again.
        if (!InitScriptOf(name))
            return false;
        // Found by index and not through object, because the init just run may have moved
        // m_objects.
        const std::map<std::string, SAs3Value>& globals = m_objects[m_nGlobal].fields;
        const auto global = globals.find(name);
        if (global != globals.end()) {
            *result = global->second;
            return true;
        }
        const SClassRef type = FindClassByName(name);
        if (type.Valid()) {
            *result = ClassObject(type);
            return true;
        }
        const Builtin builtin = BuiltinByName(name);
        if (builtin != kNoBuiltin) {
            SObject known;
            known.kind = SObject::kBuiltin;
            known.builtin = builtin;
            return Make(std::move(known), result);
        }
        *result = SAs3Value::Unknown(name);
        return true;
    }
    case SObject::kTimeline: {
        const TimelineRef timeline = object->nTimeline;
        // The host counts frames from 0 and ActionScript from 1, so host frame 0 reads as 1.
        if (name == "currentFrame") {
            *result = SAs3Value::Number(m_pHost->CurrentFrame(timeline) + 1.0);
        } else if (name == "totalFrames") {
            *result = SAs3Value::Number(m_pHost->FrameCount(timeline));
        } else if (name == "parent") {
            // A parent of 0 means the timeline lies directly on the stage, which the machine does
            // not model.
            const TimelineRef parent = m_pHost->Parent(timeline);
            *result = parent != 0 ? TimelineObject(parent) : SAs3Value::Unknown("the stage");
        } else if (name == "root") {
            *result = TimelineObject(m_pHost->MainTimeline());
        } else if (const TimelineRef child = m_pHost->Child(timeline, name)) {
            *result = TimelineObject(child);
        } else {
            *result = SAs3Value::Unknown(name);
        }
        return true;
    }
    case SObject::kTransform:
    case SObject::kChannel:
        if (name == "volume" && object->kind == SObject::kTransform) {
            *result = SAs3Value::Number(object->volume);
        } else if (name == "pan" && object->kind == SObject::kTransform) {
            *result = SAs3Value::Number(object->pan);
        } else if (name == "soundTransform" && object->kind == SObject::kChannel) {
            // A copy, so changing volume on what was read leaves the channel as it was until the
            // script assigns the transform back to soundTransform.
            SObject copy;
            copy.kind = SObject::kTransform;
            copy.volume = object->volume;
            copy.pan = object->pan;
            return Make(std::move(copy), result);
        } else {
            *result = SAs3Value::Unknown(name);
        }
        return true;
    default:
        *result = SAs3Value::Unknown(name);
        return true;
    }
}

// Acts at once on sound levels and otherwise stores the field. A value it cannot follow is dropped
// with true, except where it would decide a level that is heard: there the script stops.
bool CAs3Engine::SetProperty(const SAs3Value& value, const std::string& name, const SAs3Value& field)
{
    if (value.kind == SAs3Value::kNull || value.kind == SAs3Value::kUndefined)
        return Fail("setting " + name + " of " + Describe(value));
    SObject* object = Object(value);
    if (object == nullptr)
        return true;  // what it sets on a value it cannot tell sets nothing it follows
    const SObject* transform = Object(field);
    if (name == "soundTransform" && (object->kind == SObject::kChannel ||
                                     (object->kind == SObject::kBuiltin && object->builtin == kSoundMixer))) {
        // Going on with the old level would give a wrong volume in the track, so an unknown
        // transform ends the script.
        if (transform == nullptr || transform->kind != SObject::kTransform)
            return Fail("a soundTransform it cannot tell");
        if (object->kind == SObject::kChannel) {
            // The level is a share of the one it started at; a pan other
            // than the one it started with is not followed.
            if (transform->pan != object->pan)
                m_pHost->LeftOut("a SoundChannel's pan changed while it plays");
            // A channel started at volume 0.5 and set to 0.25 gets level 50. One started at 0 has
            // no share to take, and the division is avoided.
            if (object->startVolume > 0)
                m_pHost->SetChannelLevel(object->nChannel, transform->volume / object->startVolume * 100);
            else if (transform->volume > 0)
                m_pHost->LeftOut("a SoundChannel started silent and raised while it plays");
            // The pan is not stored: it stays the one the sound started with, which is what later
            // changes are compared with.
            object->volume = transform->volume;
        } else {
            // The volume goes to the host in percent, so 0.5 is passed as 50.
            m_pHost->SetVolume(0, transform->volume * 100);
            if (transform->pan != 0)
                m_pHost->LeftOut("the pan of SoundMixer.soundTransform");
        }
        return true;
    }
    if (object->kind == SObject::kTransform && (name == "volume" || name == "pan")) {
        double number;
        if (!ToNumber(field, &number))
            return Fail("a SoundTransform's " + name + " it cannot tell");
        (name == "volume" ? object->volume : object->pan) = number;
        return true;
    }
    // Other properties of the player's objects are accepted and forgotten, so a later read of them
    // is unknown and not the value set.
    if (object->kind == SObject::kBuiltin || object->kind == SObject::kChannel || object->kind == SObject::kTransform)
        return true;
    // An existing field is overwritten before the bound is looked at, so a script at the limit can
    // still change the fields it has.
    auto found = object->fields.find(name);
    if (found != object->fields.end()) {
        found->second = field;
        return true;
    }
    if (m_nFields >= kMaxFields)
        return Fail("more fields than it keeps");
    ++m_nFields;
    object->fields.emplace(name, field);
    return true;
}

// A string that is a number in full counts as a frame number and anything else as a label: "12"
// goes to frame 12, "12a" and "intro" to labels of those names.
bool CAs3Engine::Goto(TimelineRef timeline, const SAs3Value& where, bool play)
{
    double number;
    if (where.kind == SAs3Value::kString) {
        char* end = nullptr;
        number = std::strtod(where.text.c_str(), &end);
        if (where.text.empty() || *end != '\0') {
            m_pHost->GotoLabel(timeline, where.text, play, false);
            return true;
        }
    } else if (!ToNumber(where, &number) || std::isnan(number)) {
        return Fail("a goto to " + Describe(where));
    }
    // Frames here count from 1; one below 1 goes to frame 1.
    const double frame = std::floor(number) - 1;
    // Frame 3 becomes 2, and 2.7 becomes 1 after rounding down. A number past the range is held at
    // 0xFFFFFFFF, since casting a double too large for a DWORD is undefined.
    m_pHost->GotoFrame(timeline, frame >= 0 ? (frame > 0xFFFFFFFE ? 0xFFFFFFFF : static_cast<DWORD>(frame)) : 0, play,
                       false);
    return true;
}

// handled turns false when the name is none of these, so CallProperty can tell an unknown method
// from one that was run. The result is undefined unless a branch sets it.
bool CAs3Engine::CallTimeline(SObject& timeline, const std::string& name, std::vector<SAs3Value>& args, SAs3Value* result,
                              bool* handled)
{
    const TimelineRef ref = timeline.nTimeline;
    *handled = true;
    *result = SAs3Value();
    if (name == "stop") {
        m_pHost->Stop(ref);
    } else if (name == "play") {
        m_pHost->Play(ref);
    } else if (name == "nextFrame") {
        m_pHost->NextFrame(ref);
    } else if (name == "prevFrame") {
        m_pHost->PreviousFrame(ref);
    } else if (name == "gotoAndStop" || name == "gotoAndPlay") {
        if (args.empty())
            return Fail(name + " without a frame");
        // A second argument names a scene, which the frame numbers here take no account of; null
        // and undefined count as none given.
        if (args.size() >= 2 && args[1].kind != SAs3Value::kNull && args[1].kind != SAs3Value::kUndefined)
            return Fail(name + " in a scene");
        return Goto(ref, args[0], name == "gotoAndPlay");
    } else if (name == "addFrameScript") {
        // Pairs of a frame (from 0) and a method; null takes a frame's off.
        for (size_t i = 0; i + 1 < args.size(); i += 2) {
            double frame;
            // Written as !(frame >= 0) so that NaN is refused along with negative numbers.
            if (!ToNumber(args[i], &frame) || !(frame >= 0) || frame > 0xFFFFFFFE)
                return Fail("addFrameScript of a frame it cannot tell");
            const SObject* closure = Object(args[i + 1]);
            if (closure != nullptr && closure->kind == SObject::kClosure) {
                // A new frame counts as a field, while replacing the method of a frame that has
                // one costs nothing.
                if (timeline.frameScripts.count(static_cast<DWORD>(frame)) == 0 && ++m_nFields > kMaxFields)
                    return Fail("more fields than it keeps");
                timeline.frameScripts[static_cast<DWORD>(frame)] = args[i + 1].nObject;
            }
            else if (args[i + 1].kind == SAs3Value::kNull)
                timeline.frameScripts.erase(static_cast<DWORD>(frame));
            else
                return Fail("addFrameScript of a function it cannot tell");
        }
    } else if (name == "getChildByName") {
        std::string child;
        if (args.empty() || !ToText(args[0], &child)) {
            *result = SAs3Value::Unknown("getChildByName");
            return true;
        }
        // A child that is not there is unknown, not null, so a call on it is named as left out and
        // the script continues.
        const TimelineRef found = m_pHost->Child(ref, child);
        *result = found != 0 ? TimelineObject(found) : SAs3Value::Unknown(child);
    } else if (name == "addEventListener") {
        m_pHost->LeftOut("what the ActionScript 3 event listeners of " +
                         (args.empty() ? std::string("an event") : Describe(args[0])) + " do: a player runs them on events");
    } else if (name == "removeEventListener") {
    } else {
        *handled = false;
    }
    return true;
}

// Calls a function value: a closure of the movie's or getTimer. Other values give an unknown
// result and the script goes on.
bool CAs3Engine::CallValue(const SAs3Value& function, const SAs3Value& receiver, std::vector<SAs3Value>& args, SAs3Value* result)
{
    const SObject* object = Object(function);
    if (object != nullptr && object->kind == SObject::kClosure) {
        // A copy, since the method called may make objects and move the closure's record while its
        // type is still in use.
        const SObject closure = *object;
        return Call(m_files[closure.nFile], closure.nMethod, SAs3Value::Object(closure.nReceiver), args, closure.type,
                    result);
    }
    // getTimer gives whole milliseconds, so the fraction of the host's time is cut off.
    if (object != nullptr && object->kind == SObject::kBuiltin && object->builtin == kGetTimer) {
        *result = SAs3Value::Number(std::floor(m_pHost->Timer()));
        return true;
    }
    (void)receiver;
    *result = SAs3Value::Unknown(Describe(function) + "()");
    return true;
}

// Calls a method by name. The class's own methods are tried first, then a function kept in a
// field, then what the player gives this kind of object. An unknown object gives an unknown
// result.
bool CAs3Engine::CallProperty(const SAs3Value& value, const std::string& name, std::vector<SAs3Value>& args, SAs3Value* result,
                              bool super, const SClassRef& from)
{
    if (value.kind == SAs3Value::kNull || value.kind == SAs3Value::kUndefined)
        return Fail("calling " + name + " of " + Describe(value));
    SObject* object = Object(value);
    if (object == nullptr) {
        // A lost stop() or play() changes what is heard, so it is reported, while other calls on
        // unknown values pass in silence.
        if (IsControl(name))
            m_pHost->LeftOut("ActionScript 3 " + name + "() on " + Describe(value) + ", which it cannot tell");
        *result = SAs3Value::Unknown(Describe(value) + "." + name + "()");
        return true;
    }
    // The movie's own methods first: they may override the player's.
    if ((object->kind == SObject::kTimeline || object->kind == SObject::kInstance || object->kind == SObject::kSound ||
         object->kind == SObject::kClass) &&
        (!super || from.Valid())) {
        SClassRef owner;
        // super starts the search at the given base. From the object's own class it would find the
        // override that is running and call it again.
        const SClassRef start = super ? from : object->type;
        const SAbcTrait* trait = FindTrait(start, name, object->kind == SObject::kClass, &owner);
        if (trait != nullptr && trait->nKind == kAbcTraitMethod)
            return Call(m_files[owner.nFile], trait->nIndex, value, args, owner, result);
        // Covers functions assigned to a property at run time, such as a handler kept in a
        // variable.
        const auto field = object->fields.find(name);
        if (field != object->fields.end())
            return CallValue(field->second, value, args, result);
    }
    switch (object->kind) {
    case SObject::kTimeline: {
        bool handled;
        if (!CallTimeline(*object, name, args, result, &handled))
            return false;
        if (!handled)
            *result = SAs3Value::Unknown(name + "()");
        return true;
    }
    case SObject::kGlobal: {
        SAs3Value function;
        if (!GetProperty(value, name, &function))
            return false;
        const SObject* type = Object(function);
        // A conversion like Hero(x) hands x on unchecked; the type is not tested, so a mismatch
        // does not become null here.
        if (type != nullptr && type->kind == SObject::kClass) {
            // A class called as a function converts its argument.
            *result = args.empty() ? SAs3Value() : args[0];
            return true;
        }
        return CallValue(function, value, args, result);
    }
    case SObject::kSound: {
        if (name != "play") {
            *result = SAs3Value::Unknown("Sound." + name + "()");
            return true;
        }
        // Without a DefineSound there is nothing to mix. The unknown channel returned lets the
        // lines that follow, such as a stop() on it, pass or be named.
        if (object->soundName.empty() || !m_pHost->HasSound(object->soundName)) {
            m_pHost->LeftOut("ActionScript 3 Sound.play() of " +
                             (object->soundName.empty() ? std::string("a sound it loads at run time")
                                                        : "class " + object->soundName + ", which no DefineSound is bound to"));
            *result = SAs3Value::Unknown("a SoundChannel");
            return true;
        }
        SScriptStart start;
        // Start time and loop count, both 0 when left out.
        double numbers[2] = {0, 0};
        for (size_t i = 0; i < 2 && i < args.size(); ++i) {
            if (!ToNumber(args[i], &numbers[i]) || std::isnan(numbers[i]))
                return Fail("Sound.play with an argument it cannot tell");
        }
        // The argument is in milliseconds: play(1500, 2) starts 1.5 seconds in with loops at 2. A
        // negative start time counts as 0.
        start.secondOffset = std::max(0.0, numbers[0] / 1000);
        start.loops = numbers[1];
        double volume = 1;
        double pan = 0;
        if (args.size() >= 3 && args[2].kind != SAs3Value::kNull && args[2].kind != SAs3Value::kUndefined) {
            const SObject* transform = Object(args[2]);
            if (transform == nullptr || transform->kind != SObject::kTransform)
                return Fail("Sound.play with a SoundTransform it cannot tell");
            volume = transform->volume;
            pan = transform->pan;
        }
        // Volume and pan go to the host in percent: a volume of 0.5 is 50 and a pan of -1, full
        // left, is -100.
        start.volume = volume * 100;
        start.pan = pan * 100;
        SObject channel;
        channel.kind = SObject::kChannel;
        channel.nChannel = m_pHost->StartSound(object->soundName, 0, start);
        channel.volume = volume;
        // Kept apart from volume, so SetProperty can turn later volumes into shares of this one.
        channel.startVolume = volume;
        channel.pan = pan;
        return Make(std::move(channel), result);
    }
    case SObject::kChannel:
        if (name == "stop")
            m_pHost->StopChannel(object->nChannel);
        *result = name == "stop" ? SAs3Value() : SAs3Value::Unknown("SoundChannel." + name + "()");
        return true;
    case SObject::kBuiltin:
        if (object->builtin == kSoundMixer && name == "stopAll") {
            m_pHost->StopAll();
            *result = SAs3Value();
            return true;
        }
        *result = SAs3Value::Unknown(name + "()");
        return true;
    default: {
        // Plain instances come here after their own methods and fields found nothing, and so do
        // closures, transforms and activations. What GetProperty gives is then called as a value.
        SAs3Value function;
        if (!GetProperty(value, name, &function))
            return false;
        return CallValue(function, value, args, result);
    }
    }
}

// Makes an instance and runs its constructor. Of the player's classes, SoundTransform and Sound
// have meaning; new of anything else gives an unknown value and the script goes on.
bool CAs3Engine::Construct(const SAs3Value& type, std::vector<SAs3Value>& args, SAs3Value* result)
{
    const SObject* object = Object(type);
    if (object != nullptr && object->kind == SObject::kBuiltin) {
        if (object->builtin == kSoundTransform) {
            SObject transform;
            transform.kind = SObject::kTransform;
            // The defaults of ActionScript's SoundTransform: full volume and centred.
            double numbers[2] = {1, 0};
            for (size_t i = 0; i < 2 && i < args.size(); ++i) {
                if (!ToNumber(args[i], &numbers[i]))
                    return Fail("new SoundTransform with an argument it cannot tell");
            }
            transform.volume = numbers[0];
            transform.pan = numbers[1];
            return Make(std::move(transform), result);
        }
        if (object->builtin == kSoundClass) {
            SObject sound;
            sound.kind = SObject::kSound;
            return Make(std::move(sound), result);
        }
    }
    if (object == nullptr || object->kind != SObject::kClass) {
        *result = SAs3Value::Unknown("new " + Describe(type));
        return true;
    }
    // Copied, because Make below may move the class's record that object points to.
    const SClassRef classRef = object->type;
    SObject made;
    made.type = classRef;
    const bool sound = Extends(classRef, "Sound");
    made.kind = sound ? SObject::kSound : SObject::kInstance;
    // The full class name is the key under which the host finds the DefineSound, so new
    // game.Beep() plays the sound bound to "game.Beep".
    if (sound)
        made.soundName = FullName(classRef);
    if (!Make(std::move(made), result))
        return false;
    // A sound class's constructor only calls Sound's.
    if (sound)
        return true;
    SAs3Value ignored;
    const SAbcFile& abc = m_files[classRef.nFile];
    // The new object is the receiver, and whatever the constructor returns is ignored.
    return Call(abc, abc.instances[classRef.nClass].nInit, *result, args, classRef, &ignored);
}

// The mark is set before the init runs, so a script that names its own definitions while it runs
// does not start itself again.
bool CAs3Engine::TakeScript(int file, DWORD script)
{
    if (m_scriptsRun[file][script])
        return false;
    m_scriptsRun[file][script] = true;
    return true;
}

// True also when there is nothing to run: no script defines the name, or its init was taken
// already. A stop in the init stops the code that named it.
bool CAs3Engine::InitScriptOf(const std::string& name)
{
    const auto found = m_scriptOf.find(name);
    if (found == m_scriptOf.end() || !TakeScript(found->second.first, found->second.second))
        return true;
    const SAbcFile& abc = m_files[found->second.first];
    SAs3Value ignored;
    return Call(abc, abc.scripts[found->second.second].nInit, SAs3Value::Object(m_nGlobal), {}, SClassRef(), &ignored);
}

// Counts the instructions in the order they lie in the code, from pc to the end of the body,
// without following branches. It is thus a measure of code left out, not of steps that would have
// run.
unsigned long long CAs3Engine::Remaining(const SAbcBody& body, size_t pc) const
{
    unsigned long long count = 0;
    SAbcInstruction op;
    while (pc < body.code.size() && DecodeAbcInstruction(body.code.data(), body.code.size(), pc, &op)) {
        ++count;
        pc = op.nNext;
    }
    return count;
}

// Runs one method from start to end. Having a body, passing the reader's check and the depth are
// tested before any registers are made. args comes by value, so the caller's list is left as it
// was.
bool CAs3Engine::Call(const SAbcFile& abc, DWORD method, const SAs3Value& receiver, std::vector<SAs3Value> args,
                      const SClassRef& owner, SAs3Value* result)
{
    const SAbcMethod& info = abc.methods[method];
    if (info.nBody == kAbcNoBody)
        return Fail("a method without a body");
    const SAbcBody& body = abc.bodies[info.nBody];
    if (body.error != kAbcOk)
        return Fail(std::string("a method a player rejects (") + AbcErrorText(body.error) + ")");
    if (m_nDepth >= kMaxCallDepth)
        return Fail("calls deeper than 64");
    SActivation a;
    a.abc = &abc;
    a.body = &body;
    a.owner = owner;
    // Register 0 is this, then come the parameters, then the method's own locals; those not filled
    // start undefined.
    a.registers.resize(body.nLocals);
    a.registers[0] = receiver;
    // Arguments beyond the declared parameters are dropped, so a caller cannot write into the
    // locals.
    for (DWORD i = 0; i < info.nParams && i < args.size(); ++i)
        a.registers[1 + i] = args[i];
    // With 2 parameters the extra value goes to register 3; the test keeps it inside the body's
    // registers.
    if ((info.nFlags & (kNeedArguments | kNeedRest)) != 0 && info.nParams + 1 < body.nLocals)
        a.registers[info.nParams + 1] = SAs3Value::Unknown("the arguments");
    ++m_nDepth;
    const bool ran = Execute(a, result);
    --m_nDepth;
    return ran;
}

// Runs until a return, a stop or the end of the code; running off the end counts as returning
// undefined. Counts instructions done and left out on the way.
bool CAs3Engine::Execute(SActivation& a, SAs3Value* result)
{
    const std::vector<BYTE>& code = a.body->code;
    *result = SAs3Value();
    while (a.nPc < code.size()) {
        SAbcInstruction op;
        if (!DecodeAbcInstruction(code.data(), code.size(), a.nPc, &op))
            return Fail("an instruction it cannot read");
        // Counted across nested calls in one total, so recursion and loops meet the same bound.
        if (++m_nFrameInstructions > kMaxInstructionsAFrame) {
            m_counts.nLeftOut += Remaining(*a.body, a.nPc);
            return Fail("more than 100000 instructions in one frame");
        }
        bool returned = false;
        const size_t at = a.nPc;
        // Set before Step, so an ordinary instruction needs no more and a branch can replace it.
        a.nPc = op.nNext;
        if (!Step(a, op, at, &returned, result)) {
            // This instruction and those after it in this method; the
            // callers' are added as the stop unwinds through them.
            m_counts.nLeftOut += Remaining(*a.body, at);
            return false;
        }
        // A call is counted here once its callee has returned, after the callee's own
        // instructions.
        ++m_counts.nHonoured;
        if (returned)
            return true;
    }
    return true;
}

// Carries out one decoded instruction. False means the script stops, with the reason in m_why.
// Operands come off the stack in the reverse of the order they were pushed. Values that cannot be
// told travel on as unknowns and stop the script when a branch depends on them.
bool CAs3Engine::Step(SActivation& a, const SAbcInstruction& op, size_t start, bool* returned, SAs3Value* result)
{
    const SAbcFile& abc = *a.abc;
    // The distance counts from the instruction after the branch: with op.nNext at 14 and nBranch
    // at -8 the code goes on at 6. The sum is signed so that loops can go backwards.
    auto branch = [&a, &op]() { a.nPc = static_cast<size_t>(static_cast<long>(op.nNext) + op.nBranch); };
    auto number = [](const SAs3Value& value, double* n) { return ToNumber(value, n); };
    std::vector<SAs3Value> args;
    std::string name;
    switch (op.nCode) {
    case 0x01: case kAbcNop: case kAbcLabel: case 0x06: case kAbcDebug: case kAbcDebugLine: case kAbcDebugFile:
    case 0xF2: case 0xF3:
        return true;
    case 0x07:  // dxnslate
        Pop(a);
        return true;
    case 0x03:
        return Fail("a throw");
    case kAbcJump:
        branch();
        return true;
    case kAbcIfTrue:
    case kAbcIfFalse: {
        const SAs3Value value = Pop(a);
        bool truth;
        if (!ToBoolean(value, &truth))
            return Fail("a decision on " + Describe(value));
        // One test for both opcodes: iftrue branches when truth is true, iffalse when it is false.
        if (truth == (op.nCode == kAbcIfTrue))
            branch();
        return true;
    }
    case kAbcIfNlt: case kAbcIfNle: case kAbcIfNgt: case kAbcIfNge: case kAbcIfEq: case kAbcIfNe: case kAbcIfLt:
    case kAbcIfLe: case kAbcIfGt: case kAbcIfGe: case kAbcIfStrictEq: case kAbcIfStrictNe: {
        // The right operand was pushed last, so it comes off first; swapped, a < b would be judged
        // as b < a.
        const SAs3Value right = Pop(a);
        const SAs3Value left = Pop(a);
        bool known = true;
        bool truth = false;
        const bool equality = op.nCode == kAbcIfEq || op.nCode == kAbcIfNe || op.nCode == kAbcIfStrictEq ||
                              op.nCode == kAbcIfStrictNe;
        if (equality) {
            if (left.kind == SAs3Value::kUnknown || right.kind == SAs3Value::kUnknown) {
                known = false;
            } else if (left.kind == SAs3Value::kObject || right.kind == SAs3Value::kObject) {
                // Objects are equal when they are the same object, so two instances with equal
                // fields differ, and an object is not equal to null.
                truth = left.kind == right.kind && left.nObject == right.nObject;
            } else if (left.kind == SAs3Value::kString && right.kind == SAs3Value::kString) {
                truth = left.text == right.text;
            } else if ((op.nCode == kAbcIfStrictEq || op.nCode == kAbcIfStrictNe) &&
                       (left.kind == SAs3Value::kString) != (right.kind == SAs3Value::kString)) {
                // Strict comparison does not convert, so the string "5" and the number 5 differ
                // here, while the plain form compares them as numbers below.
                truth = false;
            } else {
                double l, r;
                known = number(left, &l) && number(right, &r);
                truth = known && l == r;
            }
            // Equality is worked out once and turned round for the two "not equal" forms.
            if (op.nCode == kAbcIfNe || op.nCode == kAbcIfStrictNe)
                truth = !truth;
        } else {
            double l, r;
            known = number(left, &l) && number(right, &r);
            if (known) {
                switch (op.nCode) {
                case kAbcIfLt: truth = l < r; break;
                case kAbcIfLe: truth = l <= r; break;
                case kAbcIfGt: truth = l > r; break;
                case kAbcIfGe: truth = l >= r; break;
                // The negated forms are not the same as the opposite comparison: with NaN on one
                // side l < r is false, so ifnlt branches while ifge does not.
                case kAbcIfNlt: truth = !(l < r); break;
                case kAbcIfNle: truth = !(l <= r); break;
                case kAbcIfNgt: truth = !(l > r); break;
                default: truth = !(l >= r); break;
                }
            }
        }
        // The reason names the operand that is unknown, so the report says what the decision hung
        // on.
        if (!known)
            return Fail("a decision on " + Describe(left.kind == SAs3Value::kUnknown ? left : right));
        if (truth)
            branch();
        return true;
    }
    case 0x1B: {  // lookupswitch
        const SAs3Value index = Pop(a);
        double n;
        if (!number(index, &n))
            return Fail("a switch on " + Describe(index));
        // The offsets count from the switch's own first byte; the default
        // when the index is outside the cases.
        size_t p = start + 1;
        long offset = 0;
        ReadAbcS24(a.body->code.data(), a.body->code.size(), &p, &offset);
        std::uint32_t cases;
        ReadAbcVarInt(a.body->code.data(), a.body->code.size(), &p, &cases);
        // cases is one less than the number of case offsets, so an index equal to it is still a
        // case. A fraction or a negative index keeps the default offset read before.
        if (n >= 0 && n <= cases && n == std::floor(n)) {
            // Each offset takes 3 bytes: for index 2 the reader skips 6 and reads the third.
            p += 3 * static_cast<size_t>(n);
            ReadAbcS24(a.body->code.data(), a.body->code.size(), &p, &offset);
        }
        a.nPc = static_cast<size_t>(static_cast<long>(start) + offset);
        return true;
    }
    case 0x1C:  // pushwith
    case kAbcPushScope: {
        if (a.scopes.size() >= kMaxScopes)
            return Fail("scopes deeper than 256");
        // The with scope and the plain scope go on the same list, since name look-up treats them
        // alike here.
        a.scopes.push_back(Pop(a));
        return true;
    }
    case kAbcPopScope:
        if (!a.scopes.empty())
            a.scopes.pop_back();
        return true;
    case 0x1E: case 0x23: case 0x1F:  // nextname, nextvalue, hasnext
        Pop(a);
        Pop(a);
        // Loops over an object's properties are not followed. The value is unknown, so the loop's
        // own test stops the script and no round is run on guesses.
        return Push(a, SAs3Value::Unknown("a property of a loop"));
    case 0x32:  // hasnext2
        // Both registers are overwritten, as a player writes them; what they held before would be
        // wrong from here on.
        a.registers[op.nFirst] = SAs3Value::Unknown("a loop's object");
        a.registers[op.nSecond] = SAs3Value::Unknown("a loop's index");
        return Push(a, SAs3Value::Unknown("a loop over an object"));
    case kAbcPushNull: {
        SAs3Value value;
        value.kind = SAs3Value::kNull;
        return Push(a, value);
    }
    case kAbcPushUndefined:
        return Push(a, SAs3Value());
    case kAbcPushByte:
        // The operand is a signed byte: 0xFF is pushed as -1, not 255.
        return Push(a, SAs3Value::Number(static_cast<std::int8_t>(op.nFirst)));
    case kAbcPushShort:
        return Push(a, SAs3Value::Number(static_cast<std::int16_t>(op.nFirst)));
    case kAbcPushTrue:
    case kAbcPushFalse:
        return Push(a, SAs3Value::Boolean(op.nCode == kAbcPushTrue));
    case kAbcPushNan:
        return Push(a, SAs3Value::Number(std::nan("")));
    case kAbcPop:
        Pop(a);
        return true;
    case kAbcDup: {
        // An empty stack gives undefined, as Pop does.
        const SAs3Value top = a.stack.empty() ? SAs3Value() : a.stack.back();
        return Push(a, top);
    }
    case kAbcSwap:
        if (a.stack.size() >= 2)
            std::swap(a.stack[a.stack.size() - 1], a.stack[a.stack.size() - 2]);
        return true;
    case kAbcPushString:
        return Push(a, SAs3Value::String(abc.strings[op.nFirst]));
    case kAbcPushInt:
        return Push(a, SAs3Value::Number(abc.ints[op.nFirst]));
    case kAbcPushUint:
        return Push(a, SAs3Value::Number(abc.uints[op.nFirst]));
    case kAbcPushDouble:
        return Push(a, SAs3Value::Number(abc.doubles[op.nFirst]));
    case 0x31:  // pushnamespace
        return Push(a, SAs3Value::Unknown("a namespace"));
    case 0x35: case 0x36: case 0x37: case 0x38: case 0x39:  // loads from domain memory
        Pop(a);
        // The address is popped to keep the stack level. The memory itself is not modelled, so a
        // value read from it is unknown.
        return Push(a, SAs3Value::Unknown("domain memory"));
    case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E:  // stores to it
        Pop(a);
        Pop(a);
        return true;
    case kAbcNewFunction: {
        // A function of its own, with this as the receiver it was made in.
        SObject closure;
        closure.kind = SObject::kClosure;
        closure.type = a.owner;
        closure.nMethod = op.nFirst;
        // Without an object as this the closure falls back to index 0, the global object.
        closure.nReceiver = a.registers[0].kind == SAs3Value::kObject ? a.registers[0].nObject : 0;
        // abc refers to an element of m_files, so its distance from the first one is the file's
        // index.
        closure.nFile = static_cast<int>(&abc - m_files.data());
        SAs3Value made;
        // Push runs only if the object could be made; otherwise Make has already set the reason.
        return Make(std::move(closure), &made) && Push(a, made);
    }
    case 0x41: {  // call
        if (!PopArgs(a, op.nFirst, &args))
            return false;
        // The function was pushed before its receiver, and both before the arguments.
        const SAs3Value receiver = Pop(a);
        const SAs3Value function = Pop(a);
        SAs3Value value;
        return CallValue(function, receiver, args, &value) && Push(a, value);
    }
    case kAbcConstruct: {
        if (!PopArgs(a, op.nFirst, &args))
            return false;
        const SAs3Value type = Pop(a);
        SAs3Value value;
        return Construct(type, args, &value) && Push(a, value);
    }
    case 0x43:  // callmethod: by dispatch id, which only a player's tables give
        if (!PopArgs(a, op.nSecond, &args))
            return false;
        Pop(a);
        return Push(a, SAs3Value::Unknown("a method by its dispatch id"));
    case 0x44: {  // callstatic
        if (!PopArgs(a, op.nSecond, &args))
            return false;
        const SAs3Value receiver = Pop(a);
        SAs3Value value;
        // A method called by its index keeps the running method's class as owner, so super and
        // static names inside it resolve from there.
        return Call(abc, op.nFirst, receiver, args, a.owner, &value) && Push(a, value);
    }
    case 0x45:  // callsuper
    case 0x4E:  // callsupervoid
    case kAbcCallProperty:
    case kAbcCallPropLex:
    case kAbcCallPropVoid: {
        if (!PopArgs(a, op.nSecond, &args))
            return false;
        // The parts of a run-time name lie between the receiver and the arguments, which fixes the
        // order of these three pops.
        const bool named = PropertyName(a, op.nFirst, &name);
        const SAs3Value receiver = Pop(a);
        const bool super = op.nCode == 0x45 || op.nCode == 0x4E;
        SAs3Value value;
        // Which method was meant is not known, so none runs, and the result is unknown under a
        // name that shows the call.
        if (!named)
            value = SAs3Value::Unknown(Describe(receiver) + name + "()");
        else if (!CallProperty(receiver, name, args, &value, super, super && a.owner.Valid() ? Base(a.owner) : SClassRef()))
            return false;
        // The void forms push nothing; pushing their result would leave a value that the code does
        // not expect on the stack.
        return op.nCode == kAbcCallPropVoid || op.nCode == 0x4E || Push(a, value);
    }
    case kAbcReturnVoid:
        *returned = true;
        *result = SAs3Value();
        return true;
    case kAbcReturnValue:
        *returned = true;
        *result = Pop(a);
        return true;
    case kAbcConstructSuper: {
        if (!PopArgs(a, op.nFirst, &args))
            return false;
        const SAs3Value receiver = Pop(a);
        // Taken from the class of the running constructor, not from the object: for C extends B
        // extends A, the object's class would send B's constructor to B again.
        const SClassRef base = a.owner.Valid() ? Base(a.owner) : SClassRef();
        if (!base.Valid())
            return true;  // the player's own class: nothing the track follows
        SAs3Value ignored;
        const SAbcFile& baseFile = m_files[base.nFile];
        // Passing base as owner lets that constructor's own super call go one class further up.
        return Call(baseFile, baseFile.instances[base.nClass].nInit, receiver, args, base, &ignored);
    }
    case kAbcConstructProp: {
        if (!PopArgs(a, op.nSecond, &args))
            return false;
        const bool named = PropertyName(a, op.nFirst, &name);
        const SAs3Value object = Pop(a);
        SAs3Value type;
        // An unknown class goes on to Construct, which makes the instance unknown as well.
        if (!named)
            type = SAs3Value::Unknown(name);
        else if (!GetProperty(object, name, &type))
            return false;
        SAs3Value value;
        return Construct(type, args, &value) && Push(a, value);
    }
    case 0x50: case 0x51: case 0x52: {  // sign extensions
        const SAs3Value value = Pop(a);
        double n;
        // What is not a number passes unchanged, so an unknown keeps its description.
        if (!number(value, &n))
            return Push(a, value);
        const std::int32_t i = ToInt32(n);
        const int bits = op.nCode == 0x50 ? 1 : op.nCode == 0x51 ? 8 : 16;
        // Moves the low bits to the top and back, copying the sign: for 8 bits, 200 becomes -56.
        // The left shift is done unsigned because shifting a negative number left may be
        // undefined.
        const std::int32_t shifted = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) << (32 - bits)) >> (32 - bits);
        return Push(a, SAs3Value::Number(shifted));
    }
    case 0x53:  // applytype
        if (!PopArgs(a, op.nFirst, &args))
            return false;
        // The generic type lies under its parameters, so it is popped after them.
        Pop(a);
        return Push(a, SAs3Value::Unknown("a Vector type"));
    case 0x55:  // newobject: a name and a value for each property
        // Compares with half the stack and does not double the count, since twice a very large
        // count would overflow.
        if (op.nFirst > a.stack.size() / 2)
            return Fail("a new Object of more properties than its stack holds");
        // Names and values are dropped together and the object is unknown: its fields are not
        // followed.
        a.stack.resize(a.stack.size() - 2 * static_cast<size_t>(op.nFirst));
        return Push(a, SAs3Value::Unknown("an Object"));
    case 0x56:  // newarray
        if (!PopArgs(a, op.nFirst, &args))
            return false;
        return Push(a, SAs3Value::Unknown("an Array"));
    case 0x57: {  // newactivation
        SObject activation;
        activation.kind = SObject::kActivation;
        activation.nFile = static_cast<int>(&abc - m_files.data());
        // The position of the running body in its file, by which FindSlot and HasProperty find the
        // traits of the method's locals.
        activation.nMethod = static_cast<DWORD>(a.body - abc.bodies.data());
        SAs3Value made;
        return Make(std::move(activation), &made) && Push(a, made);
    }
    case kAbcNewClass: {
        // The base class on the stack is not needed, because Base finds it from the class's own
        // record.
        Pop(a);
        const SClassRef type{static_cast<int>(&abc - m_files.data()), op.nFirst};
        const SAs3Value made = ClassObject(type);
        // Done before the class is pushed, so the code that follows newclass finds the statics
        // set. A second newclass of the same class gives the same object and does not run the
        // initialiser again.
        DefineClass(type, made);
        return Push(a, made);
    }
    case 0x59:  // getdescendants
        PropertyName(a, op.nFirst, &name);
        Pop(a);
        return Push(a, SAs3Value::Unknown("XML descendants"));
    case 0x5A:  // newcatch
        return Push(a, SAs3Value::Unknown("a catch scope"));
    case kAbcFindPropStrict:
    case kAbcFindProperty:
    case 0x5F:  // finddef
    case kAbcGetLex: {
        if (!PropertyName(a, op.nFirst, &name)) {
            // With an unknown name no scope can be chosen. A find still has to push an object, and
            // the global one serves; getlex would read the value, so that is unknown.
            return op.nCode == kAbcGetLex ? Push(a, SAs3Value::Unknown(name)) : Push(a, SAs3Value::Object(m_nGlobal));
        }
        SAs3Value scope = SAs3Value::Object(m_nGlobal);
        // finddef asks for a script's definition, so the scopes are passed over and the global
        // object answers.
        bool found = op.nCode == 0x5F;
        // From the innermost scope outwards, so a local name hides the same name further out.
        // Unknown scopes hold no names here and are passed over.
        for (size_t i = a.scopes.size(); i-- > 0 && !found;) {
            if (HasProperty(a.scopes[i], name)) {
                scope = a.scopes[i];
                found = true;
            }
        }
        // Below the method's own scopes, the ones its class was made in.
        if (!found)
            StaticScope(a.owner, name, &scope);
        // The find forms give the object and a later instruction reads or calls on it; getlex does
        // both in one step.
        if (op.nCode != kAbcGetLex)
            return Push(a, scope);
        SAs3Value value;
        return GetProperty(scope, name, &value) && Push(a, value);
    }
    case kAbcGetProperty: {
        const bool named = PropertyName(a, op.nFirst, &name);
        const SAs3Value object = Pop(a);
        if (!named)
            return Push(a, SAs3Value::Unknown(Describe(object) + name));
        SAs3Value value;
        return GetProperty(object, name, &value) && Push(a, value);
    }
    case kAbcSetProperty:
    case kAbcInitProperty: {
        // The value lies above the parts of the name, and the object below them.
        const SAs3Value value = Pop(a);
        const bool named = PropertyName(a, op.nFirst, &name);
        const SAs3Value object = Pop(a);
        // A write to a name that cannot be told is dropped and the script goes on.
        return !named || SetProperty(object, name, value);
    }
    case 0x6A:  // deleteproperty
        PropertyName(a, op.nFirst, &name);
        Pop(a);
        return Push(a, SAs3Value::Boolean(true));
    case kAbcGetLocal:
        return Push(a, a.registers[op.nFirst]);
    case kAbcSetLocal:
        a.registers[op.nFirst] = Pop(a);
        return true;
    case kAbcGetLocal0: case 0xD1: case 0xD2: case kAbcGetLocal3:
        // The reader checked the register against the body's locals only
        // for getlocal; these name theirs in the opcode.
        if (static_cast<DWORD>(op.nCode - kAbcGetLocal0) >= a.registers.size())
            return Fail("a register the method does not have");
        // Copied to the stack, so changing the register later leaves the pushed value alone.
        return Push(a, a.registers[op.nCode - kAbcGetLocal0]);
    case kAbcSetLocal0: case 0xD5: case 0xD6: case kAbcSetLocal3:
        if (static_cast<DWORD>(op.nCode - kAbcSetLocal0) >= a.registers.size())
            return Fail("a register the method does not have");
        a.registers[op.nCode - kAbcSetLocal0] = Pop(a);
        return true;
    case 0x08:  // kill
        a.registers[op.nFirst] = SAs3Value();
        return true;
    case kAbcGetGlobalScope:
        // The outermost scope of the method stands for the global scope; before the method has
        // pushed any, the global object does.
        return Push(a, a.scopes.empty() ? SAs3Value::Object(m_nGlobal) : a.scopes.front());
    case kAbcGetScopeObject:
        return Push(a, op.nFirst < a.scopes.size() ? a.scopes[op.nFirst] : SAs3Value::Unknown("an outer scope"));
    case 0x67:  // getouterscope
        return Push(a, SAs3Value::Unknown("an outer scope"));
    case kAbcGetSlot:
    case kAbcSetSlot: {
        // setslot has its value on top of the object, while getslot has just the object.
        const SAs3Value value = op.nCode == kAbcSetSlot ? Pop(a) : SAs3Value();
        const SAs3Value object = Pop(a);
        if (object.kind == SAs3Value::kNull || object.kind == SAs3Value::kUndefined)
            return Fail("a slot of " + Describe(object));
        const SObject* target = Object(object);
        // The slot number is turned into the trait's name, so code that uses the slot and code
        // that uses the name share one field.
        const SAbcTrait* trait = target != nullptr ? FindSlot(*target, op.nFirst) : nullptr;
        const SAbcFile* file = target == nullptr                        ? nullptr
                               : target->kind == SObject::kActivation ? &m_files[target->nFile]
                               : target->type.Valid()                 ? &m_files[target->type.nFile]
                                                                      : nullptr;
        // A slot that cannot be resolved is unknown to read, and a write to it is dropped.
        if (trait == nullptr || file == nullptr)
            return op.nCode == kAbcSetSlot || Push(a, SAs3Value::Unknown("slot " + std::to_string(op.nFirst)));
        if (op.nCode == kAbcSetSlot)
            return SetProperty(object, file->Name(trait->nName), value);
        SAs3Value read;
        return GetProperty(object, file->Name(trait->nName), &read) && Push(a, read);
    }
    case 0x6E:  // getglobalslot
        return Push(a, SAs3Value::Unknown("a global slot"));
    case 0x6F:  // setglobalslot
        Pop(a);
        return true;
    case kAbcConvertS:
    case kAbcCoerceS:
    case 0x71: case 0x72: {  // esc_xelem, esc_xattr
        const SAs3Value value = Pop(a);
        std::string text;
        // Coercion keeps null as null and makes undefined null as well, whereas the convert form
        // turns both into text.
        if (op.nCode == kAbcCoerceS && (value.kind == SAs3Value::kNull || value.kind == SAs3Value::kUndefined)) {
            SAs3Value null;
            null.kind = SAs3Value::kNull;
            return Push(a, null);
        }
        return Push(a, ToText(value, &text) ? SAs3Value::String(text) : SAs3Value::Unknown(Describe(value)));
    }
    case kAbcConvertI: case kAbcConvertU: case kAbcConvertD: case kAbcCoerceI: case kAbcCoerceD: case kAbcCoerceU: {
        const SAs3Value value = Pop(a);
        double n;
        // A failed conversion is not a stop: the value goes on as unknown and counts once
        // something depends on it.
        if (!number(value, &n))
            return Push(a, SAs3Value::Unknown(Describe(value)));
        // ToInt32 brings the number into 32 bits; the unsigned forms then read the same bits
        // without a sign, so -1 becomes 4294967295.
        if (op.nCode == kAbcConvertI || op.nCode == kAbcCoerceI)
            n = ToInt32(n);
        else if (op.nCode == kAbcConvertU || op.nCode == kAbcCoerceU)
            n = static_cast<std::uint32_t>(ToInt32(n));
        return Push(a, SAs3Value::Number(n));
    }
    case kAbcConvertB:
    case kAbcCoerceB: {
        const SAs3Value value = Pop(a);
        bool truth;
        return Push(a, ToBoolean(value, &truth) ? SAs3Value::Boolean(truth) : SAs3Value::Unknown(Describe(value)));
    }
    case 0x77: case 0x78: case kAbcCoerce: case kAbcCoerceA: case 0x86: case 0x89:
        // Conversions to objects and type checks pass the value on.
        return true;
    case 0x87: {  // astypelate
        // Takes the type off and leaves the value below it as the result, so a failed cast does
        // not turn into null here.
        Pop(a);
        return true;
    }
    case 0xB2:  // istype
        Pop(a);
        return Push(a, SAs3Value::Unknown("a type test"));
    case 0xB1: case 0xB3: case 0xB4:  // instanceof, istypelate, in
        Pop(a);
        Pop(a);
        return Push(a, SAs3Value::Unknown("a type test"));
    case 0x95: {  // typeof
        const SAs3Value value = Pop(a);
        switch (value.kind) {
        // ActionScript names null "object". Objects themselves come out as unknown, since the name
        // would depend on what kind they are.
        case SAs3Value::kUndefined: return Push(a, SAs3Value::String("undefined"));
        case SAs3Value::kNull: return Push(a, SAs3Value::String("object"));
        case SAs3Value::kBoolean: return Push(a, SAs3Value::String("boolean"));
        case SAs3Value::kNumber: return Push(a, SAs3Value::String("number"));
        case SAs3Value::kString: return Push(a, SAs3Value::String("string"));
        default: return Push(a, SAs3Value::Unknown("a type"));
        }
    }
    case kAbcNot: {
        const SAs3Value value = Pop(a);
        bool truth;
        // The text keeps the operand's description, so a later decision on it can be reported as
        // "not" and what it was.
        return Push(a, ToBoolean(value, &truth) ? SAs3Value::Boolean(!truth) : SAs3Value::Unknown("not " + Describe(value)));
    }
    case kAbcNegate: case kAbcIncrement: case kAbcDecrement: case kAbcIncrementI: case kAbcDecrementI: case kAbcNegateI:
    case 0x97: {  // bitnot
        const SAs3Value value = Pop(a);
        double n;
        if (!number(value, &n))
            return Push(a, SAs3Value::Unknown(Describe(value)));
        switch (op.nCode) {
        case kAbcNegate: n = -n; break;
        case kAbcIncrement: n += 1; break;
        case kAbcDecrement: n -= 1; break;
        // Adding in double and wrapping afterwards keeps the int form from overflowing: 2147483647
        // becomes -2147483648.
        case kAbcIncrementI: n = ToInt32(ToInt32(n) + 1.0); break;
        case kAbcDecrementI: n = ToInt32(ToInt32(n) - 1.0); break;
        case kAbcNegateI: n = ToInt32(-static_cast<double>(ToInt32(n))); break;
        default: n = ~ToInt32(n); break;
        }
        return Push(a, SAs3Value::Number(n));
    }
    case kAbcIncLocal: case kAbcDecLocal: case kAbcIncLocalI: case kAbcDecLocalI: {
        SAs3Value& reg = a.registers[op.nFirst];
        double n;
        // The register takes an unknown value, so a loop counted by it stops at its test instead
        // of running on an old count.
        if (!number(reg, &n)) {
            reg = SAs3Value::Unknown(Describe(reg));
            return true;
        }
        const double step = op.nCode == kAbcIncLocal || op.nCode == kAbcIncLocalI ? 1 : -1;
        // The int forms wrap to 32 bits as the stack forms do; the others keep fractions, so 1.5
        // becomes 2.5.
        reg = SAs3Value::Number(op.nCode == kAbcIncLocalI || op.nCode == kAbcDecLocalI ? ToInt32(ToInt32(n) + step) : n + step);
        return true;
    }
    case kAbcAdd: case kAbcSubtract: case kAbcMultiply: case kAbcDivide: case 0xA4: case 0xA5: case 0xA6: case 0xA7:
    case 0xA8: case 0xA9: case 0xAA: case kAbcAddI: case kAbcSubtractI: case kAbcMultiplyI: {
        const SAs3Value right = Pop(a);
        const SAs3Value left = Pop(a);
        // One string is enough to make add join texts: "a" and 1 give "a1". If either text is
        // unknown the sum is unknown, with both sides in its description.
        if (op.nCode == kAbcAdd && (left.kind == SAs3Value::kString || right.kind == SAs3Value::kString)) {
            std::string l, r;
            if (ToText(left, &l) && ToText(right, &r))
                return Push(a, SAs3Value::String(l + r));
            return Push(a, SAs3Value::Unknown(Describe(left) + " + " + Describe(right)));
        }
        double l, r;
        // Names the side that was unknown, so the cause stays visible through a chain of sums.
        if (!number(left, &l) || !number(right, &r))
            return Push(a, SAs3Value::Unknown(Describe(left.kind == SAs3Value::kUnknown ? left : right)));
        double n;
        switch (op.nCode) {
        case kAbcAdd: n = l + r; break;
        case kAbcSubtract: n = l - r; break;
        case kAbcMultiply: n = l * r; break;
        case kAbcDivide: n = l / r; break;
        // fmod takes the sign of the left operand, as ActionScript's % does: -7 % 3 is -1.
        case 0xA4: n = std::fmod(l, r); break;
        // The shift count uses its low 5 bits, so shifting by 33 shifts by 1. The value is shifted
        // as unsigned and then read as signed again.
        case 0xA5: n = static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt32(l)) << (ToInt32(r) & 31)); break;
        case 0xA6: n = ToInt32(l) >> (ToInt32(r) & 31); break;
        case 0xA7: n = static_cast<std::uint32_t>(ToInt32(l)) >> (ToInt32(r) & 31); break;
        case 0xA8: n = ToInt32(l) & ToInt32(r); break;
        case 0xA9: n = ToInt32(l) | ToInt32(r); break;
        case 0xAA: n = ToInt32(l) ^ ToInt32(r); break;
        // A double holds the sum of two 32-bit numbers exactly, so the wrap happens once, in
        // ToInt32.
        case kAbcAddI: n = ToInt32(static_cast<double>(ToInt32(l)) + ToInt32(r)); break;
        case kAbcSubtractI: n = ToInt32(static_cast<double>(ToInt32(l)) - ToInt32(r)); break;
        default: n = ToInt32(static_cast<double>(ToInt32(l)) * ToInt32(r)); break;
        }
        return Push(a, SAs3Value::Number(n));
    }
    case kAbcEquals: case kAbcStrictEquals: case kAbcLessThan: case kAbcLessEquals: case kAbcGreaterThan:
    case kAbcGreaterEquals: {
        const SAs3Value right = Pop(a);
        const SAs3Value left = Pop(a);
        // Gives an unknown value and does not stop; the script stops if a branch later tests it.
        if (left.kind == SAs3Value::kUnknown || right.kind == SAs3Value::kUnknown)
            return Push(a, SAs3Value::Unknown(Describe(left.kind == SAs3Value::kUnknown ? left : right)));
        if (op.nCode == kAbcEquals || op.nCode == kAbcStrictEquals) {
            if (left.kind == SAs3Value::kObject || right.kind == SAs3Value::kObject)
                return Push(a, SAs3Value::Boolean(left.kind == right.kind && left.nObject == right.nObject));
            if (left.kind == SAs3Value::kString && right.kind == SAs3Value::kString)
                return Push(a, SAs3Value::Boolean(left.text == right.text));
            // Strict equality needs the same kind on both sides; without this, true and 1 would
            // both turn into 1 below and count as equal.
            if (op.nCode == kAbcStrictEquals && left.kind != right.kind &&
                !(left.kind == SAs3Value::kNumber && right.kind == SAs3Value::kNumber))
                return Push(a, SAs3Value::Boolean(false));
        }
        double l, r;
        if (!number(left, &l) || !number(right, &r))
            return Push(a, SAs3Value::Unknown(Describe(left) + " against " + Describe(right)));
        // If either side is NaN, each of these comparisons is false.
        bool truth;
        switch (op.nCode) {
        case kAbcLessThan: truth = l < r; break;
        case kAbcLessEquals: truth = l <= r; break;
        case kAbcGreaterThan: truth = l > r; break;
        case kAbcGreaterEquals: truth = l >= r; break;
        default: truth = l == r; break;
        }
        return Push(a, SAs3Value::Boolean(truth));
    }
    default:
        // An opcode without a meaning here would leave the stack in an unknown state, so the
        // script stops and the report names the instruction.
        return Fail(std::string("the instruction ") + (AbcOpcodeInfo(op.nCode).name != nullptr ? AbcOpcodeInfo(op.nCode).name : "?"));
    }
}

void CAs3Engine::RunEntry(IScriptHost& host, unsigned receiver, int file, const SClassRef& type, DWORD method,
                          const char* what)
{
    // The player may run a constructor while a script's goto places a
    // clip: what the running script had is kept for it.
    IScriptHost* const outerHost = m_pHost;
    const std::string outerWhy = m_why;
    m_pHost = &host;
    m_why.clear();
    SAs3Value ignored;
    // Entry methods get no arguments. A stop is reported to the host here and goes no further, so
    // the player carries on with the next event.
    if (!Call(m_files[file], method, SAs3Value::Object(receiver), {}, type, &ignored))
        host.LeftOut(std::string("what ActionScript 3 ") + what + " do from " + m_why + " on");
    m_why = outerWhy;
    // An inner entry gives the outer script its host back. At the outermost entry before any host
    // was set, this one stays.
    m_pHost = outerHost != nullptr ? outerHost : &host;
}

// The script's init is what runs newclass, so without this a constructor would see statics at
// their defaults.
void CAs3Engine::DefineBeforeEntry(IScriptHost& host, const SClassRef& type)
{
    const SAbcFile& abc = m_files[type.nFile];
    for (DWORD sc = 0; sc < abc.scripts.size(); ++sc) {
        for (const SAbcTrait& trait : abc.scripts[sc].traits) {
            // A class trait gives its class by index in the same file. The first script that
            // defines it is the one, and the search ends there whether or not its init still had
            // to run.
            if (trait.nKind == kAbcTraitClass && trait.nIndex == type.nClass) {
                if (TakeScript(type.nFile, sc))
                    RunEntry(host, m_nGlobal, type.nFile, SClassRef(), abc.scripts[sc].nInit, "script initialisers");
                return;
            }
        }
    }
}

void CAs3Engine::FirstReached(IScriptHost& host, DWORD frame)
{
    m_pHost = &host;
    // The document class is made once, when the main timeline first reaches frame 0; later frames
    // just refresh the host.
    if (frame != 0)
        return;
    for (const std::string& fault : m_faults)
        host.LeftOut(fault);
    const SAs3Value main = TimelineObject(host.MainTimeline());
    SObject* object = Object(main);
    // Id 0 of SymbolClass stands for the main timeline. A movie without that entry has no document
    // class to make.
    const auto found = m_model.symbolClasses.find(0);
    if (object == nullptr || found == m_model.symbolClasses.end())
        return;
    const SClassRef type = FindClassByName(found->second);
    if (!type.Valid()) {
        host.LeftOut("the document class " + found->second + ", which no DoABC defines");
        return;
    }
    // The class is set before the constructor runs, because methods and slots called on this are
    // found through it. object is not used after this, as the calls below may move it.
    object->type = type;
    DefineBeforeEntry(host, type);
    RunEntry(host, main.nObject, type.nFile, type, m_files[type.nFile].instances[type.nClass].nInit, "constructors");
}

// Gives a placed clip the class bound to its character and runs the constructor. The clip's object
// is made even without such a class, so scripts and later events meet the same one.
void CAs3Engine::Placed(IScriptHost& host, TimelineRef timeline, const STimelineEvent& place)
{
    m_pHost = &host;
    const SAs3Value clip = TimelineObject(timeline);
    SObject* object = Object(clip);
    const auto found = m_model.symbolClasses.find(place.nCharacter);
    if (object == nullptr || found == m_model.symbolClasses.end())
        return;
    const SClassRef type = FindClassByName(found->second);
    if (!type.Valid())
        return;  // a class of the player's own (MovieClip): nothing to run
    object->type = type;
    DefineBeforeEntry(host, type);
    // The object is passed by index, which still holds if the script's init just run has moved the
    // records.
    RunEntry(host, clip.nObject, type.nFile, type, m_files[type.nFile].instances[type.nClass].nInit, "constructors");
}

void CAs3Engine::FrameEntered(IScriptHost& host, TimelineRef timeline, DWORD frame)
{
    m_pHost = &host;
    // A timeline without an object was not named by any script or placement, so no frame script
    // can have been set for it.
    const auto found = m_timelines.find(timeline);
    if (found == m_timelines.end())
        return;
    const SObject& object = m_objects[found->second];
    // frame counts from 0, the same as the keys that addFrameScript stores.
    const auto script = object.frameScripts.find(frame);
    if (script == object.frameScripts.end())
        return;
    // Copied before it runs: the frame script may make objects, or put another method on this
    // frame, while it is still running.
    const SObject closure = m_objects[script->second];
    RunEntry(host, closure.nReceiver, closure.nFile, closure.type, closure.nMethod, "frame scripts");
}

}  // namespace

// The engine keeps a reference to the model and reads its symbol classes at later events, so the
// model must outlive it.
std::unique_ptr<IScriptEngine> MakeAs3Engine(const SMovieModel& model)
{
    return std::unique_ptr<IScriptEngine>(new CAs3Engine(model));
}
