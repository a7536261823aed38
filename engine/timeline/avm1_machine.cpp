// One loop and one switch over the records. What a player's built-ins give
// that the movie alone decides (getTimer() at the track's clock, Math on
// known numbers, _currentframe, _totalframes) is known; what a viewer
// decides (_xmouse, Key, Stage, Math.random(), SharedObject) is unknown.
// Visual properties are not kept: reading one gives unknown, setting one
// does nothing. A whole file is loaded: ifFrameLoaded never skips, and
// getBytesLoaded() equals getBytesTotal().
#include "avm1_machine.h"

#include "as3_value.h"  // ToInt32, ECMAScript's for both machines' bit operators
#include "avm1_bounds.h"
#include "avm1_targets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The built-ins scripts call, kept in _global (and Math) as functions.
enum Native : int {
    // SAvmObject::nNative starts at 0 too, so a built-in object that was given no number reaches
    // the default of CallNative and answers unknown.
    kNativeNone,
    kNativeGetTimer,
    kNativeStopAllSounds,
    kNativeNumber,
    kNativeString,
    kNativeBoolean,
    kNativeParseInt,
    kNativeParseFloat,
    kNativeIsNaN,
    kNativeIsFinite,
    kNativeInt,
    kNativeUnknown,   // answers what a viewer decides: random(), Math.random()
    kNativeNothing,   // does nothing a sound depends on: trace, fscommand, getURL
    kNativeInterval,  // setInterval, setTimeout: run later, on the clock of a player
    kNativeLoad,      // loadMovie, loadVariables: what they load is not followed
    kNativeSound,
    kNativeObject,
    kNativeArray,
    kNativeFloor,
    kNativeCeil,
    kNativeRound,
    kNativeAbs,
    kNativeMin,
    kNativeMax,
    kNativeSqrt,
    kNativePow,
};

// Timeline properties by GetProperty's index; null for those not kept.
const char* const kProperties[] = {"_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha",
                                   "_visible", "_width", "_height", "_rotation", "_target", "_framesloaded", "_name",
                                   "_droptarget", "_url", "_highquality", "_focusrect", "_soundbuftime", "_quality",
                                   "_xmouse", "_ymouse"};

// Stands in for the file's length: both getBytesLoaded() and
// getBytesTotal() give it, so that a preloader finds the movie loaded.
constexpr double kBytesLoaded = 1048576;

// Methods that move a timeline or play a sound: called on something
// unknown, they are a decision the machine cannot make.
bool DecidesSound(const std::string& method)
{
    // The names are in lower case because NameKey at version 0 folds the case, whatever the
    // movie's version. CallMethod asks this before it ends a script: play() on an unknown object
    // stops it, while a call such as toString() only gives unknown.
    static const char* const kMethods[] = {"play", "stop", "gotoandplay", "gotoandstop", "nextframe", "prevframe",
                                           "start", "attachsound", "setvolume", "stopallsounds"};
    const std::string key = NameKey(method, 0);
    for (const char* name : kMethods) {
        if (key == name)
            return true;
    }
    return false;
}

// Names the record that stopped a script, for the reason passed to Stop. A code without a name of
// its own is written as two hex digits, the high four bits first: 45 gives "action 0x2D".
std::string Describe(const SAction& action)
{
    switch (action.nCode) {
    case kActionThrow: return "throw";
    case kActionTry: return "try";
    case kActionCall: return "Call (a frame's actions as a function)";
    default: {
        const char digits[] = "0123456789ABCDEF";
        return std::string("action 0x") + digits[action.nCode >> 4] + digits[action.nCode & 15];
    }
    }
}

// Counts the records that start in [from, to), which Execute reports as left out. starts marks the
// offsets where a record begins, so bytes inside a record add nothing; the second test keeps the
// index within the checked part.
unsigned long long CountRecords(const SCheckedScript& script, size_t from, size_t to)
{
    unsigned long long count = 0;
    for (size_t at = from; at < to && at < script.nEnd; ++at)
        count += script.starts[at] ? 1 : 0;
    return count;
}

}  // namespace

// What one running body holds: Run makes one for a frame script and Call one for each call of a
// script function, while the value stack, the heap and the budget belong to the machine and are
// shared. scope stays fixed while the body runs, whereas target replaces it as the base of names
// and timeline actions as long as bTargeted is set.
struct CAvm1Machine::SFrame {
    std::shared_ptr<const SCheckedScript> script;
    size_t nBegin = 0;
    size_t nEnd = 0;
    size_t nPc = 0;
    SAvmValue self;              // this
    TimelineRef scope = 0;       // the timeline whose variables its names are
    unsigned nLocals = 0;        // a function's own variables; 0 in a frame script
    std::vector<SAvmValue> registers;
    std::shared_ptr<const std::vector<std::string>> pool;
    bool bTargeted = false;      // tellTarget: timeline actions and names go to target
    SAvmValue target;
    std::vector<std::pair<SAvmValue, size_t>> withs;  // With's object and where its block ends
    size_t nStackBase = 0;
};

CAvm1Machine::CAvm1Machine(int version) : m_nVersion(version), m_heap(version)
{
    // Made first, while the heap is still empty, so these two get real refs; 0 would mean no
    // object. Scripts reach them later as _global and MovieClip.prototype.
    m_nGlobal = m_heap.New(SAvmObject::kPlain);
    m_nMovieClipPrototype = m_heap.New(SAvmObject::kPlain);
    // Wraps a built-in in a heap object, so that a script can read it, pass it on or replace it
    // like a member of its own. CallNative picks the code by nNative and not by the name it was
    // stored under.
    const auto native = [&](unsigned object, const char* name, int which) {
        const unsigned ref = m_heap.New(SAvmObject::kNative);
        m_heap.Object(ref).nNative = which;
        m_heap.Set(object, name, SAvmValue::Ref(SAvmValue::kObject, ref));
        return ref;
    };
    const struct {
        const char* name;
        int native;
    } globals[] = {
        {"getTimer", kNativeGetTimer}, {"stopAllSounds", kNativeStopAllSounds}, {"Number", kNativeNumber},
        {"String", kNativeString}, {"Boolean", kNativeBoolean}, {"parseInt", kNativeParseInt},
        {"parseFloat", kNativeParseFloat}, {"isNaN", kNativeIsNaN}, {"isFinite", kNativeIsFinite},
        {"int", kNativeInt}, {"random", kNativeUnknown}, {"escape", kNativeUnknown}, {"unescape", kNativeUnknown},
        {"trace", kNativeNothing}, {"fscommand", kNativeNothing}, {"getURL", kNativeNothing},
        {"ASSetPropFlags", kNativeNothing}, {"updateAfterEvent", kNativeNothing}, {"clearInterval", kNativeNothing},
        {"clearTimeout", kNativeNothing}, {"setInterval", kNativeInterval}, {"setTimeout", kNativeInterval},
        {"loadMovie", kNativeLoad}, {"loadMovieNum", kNativeLoad}, {"loadVariables", kNativeLoad},
        {"loadVariablesNum", kNativeLoad}, {"Sound", kNativeSound}, {"Object", kNativeObject},
        {"Array", kNativeArray},
    };
    // The three that construct also get a prototype object, which a script may add to or extend:
    // the Extends record chains a subclass's prototype to it.
    for (const auto& global : globals) {
        const unsigned ref = native(m_nGlobal, global.name, global.native);
        if (global.native == kNativeObject || global.native == kNativeArray || global.native == kNativeSound)
            m_heap.Set(ref, "prototype", SAvmValue::Ref(SAvmValue::kObject, m_heap.New(SAvmObject::kPlain)));
    }
    const unsigned math = m_heap.New(SAvmObject::kPlain);
    m_heap.Set(m_nGlobal, "Math", SAvmValue::Ref(SAvmValue::kObject, math));
    const struct {
        const char* name;
        int native;
    } maths[] = {{"floor", kNativeFloor}, {"ceil", kNativeCeil}, {"round", kNativeRound}, {"abs", kNativeAbs},
                 {"min", kNativeMin},     {"max", kNativeMax},   {"sqrt", kNativeSqrt},   {"pow", kNativePow},
                 {"random", kNativeUnknown}};
    for (const auto& entry : maths)
        native(math, entry.name, entry.native);
    m_heap.Set(math, "PI", SAvmValue::Number(3.141592653589793));
    // GetMember falls back on this prototype for timelines, so a function that a script stores in
    // MovieClip.prototype can be called on any clip.
    const unsigned movieClip = m_heap.New(SAvmObject::kPlain);
    m_heap.Set(movieClip, "prototype", SAvmValue::Ref(SAvmValue::kObject, m_nMovieClipPrototype));
    m_heap.Set(m_nGlobal, "MovieClip", SAvmValue::Ref(SAvmValue::kObject, movieClip));
    // The viewer's world, and what the machine does not model.
    for (const char* name : {"Key", "Mouse", "Stage", "Selection", "SharedObject", "LoadVars", "XML", "XMLSocket",
                             "Date", "System", "Color", "TextFormat", "TextField", "Camera", "Microphone",
                             "ContextMenu", "MovieClipLoader", "NetConnection", "NetStream", "LocalConnection",
                             "Accessibility", "Button", "Video", "PrintJob", "Function", "ExternalInterface"})
        m_heap.Set(m_nGlobal, name, SAvmValue::Unknown());
}

// Collects the names that code which does not run may set, so that Unset can answer unknown for
// them. It decodes the records without running them and takes the strings of constant pools and
// pushes, whether or not they are ever used as names: a name too many only makes a value unknown,
// while one too few would let a wrong value pass as known. Once m_bAnyName is set, collecting more
// is pointless, so the loops end on it.
void CAvm1Machine::NotFollowed(const BYTE* bytes, size_t size)
{
    CActionReader reader(bytes, size);
    SAction action;
    // A path ("_root.go", "/clip:go") may set each name along it.
    const auto add = [&](const std::string& text) {
        size_t begin = 0;
        while (begin <= text.size() && !m_bAnyName) {
            // find_first_of gives npos after the last separator, which min turns into the text's
            // length. "/clip:go" yields an empty piece, then clip and go; the empty one is
            // skipped, and begin ends up past the size, which ends the loop.
            const size_t end = std::min(text.find_first_of(".:/", begin), text.size());
            if (m_notFollowed.size() >= kMaxUnfollowedNames)
                m_bAnyName = true;
            else if (end > begin)
                m_notFollowed.insert(NameKey(text.substr(begin, end - begin), m_nVersion));
            begin = end + 1;
        }
    };
    while (reader.Next(&action) && !m_bAnyName) {
        CActionData data(action);
        if (action.nCode == kActionConstantPool) {
            const WORD count = data.Word();
            for (WORD i = 0; i < count && data.Ok(); ++i)
                add(data.String());
        } else if (action.nCode == kActionPush) {
            while (!data.AtEnd() && data.Ok()) {
                const BYTE type = data.Byte();
                // The bytes after each type, which must agree with what the Push record in Execute
                // reads, or the next type is taken from the middle of a value. Type 0 has 0 here
                // because its string is read by itself. A type beyond the table has no known
                // length, so the rest of that Push is given up.
                static const BYTE kSizes[] = {0, 4, 0, 0, 1, 1, 8, 4, 1, 2};
                if (type >= sizeof kSizes)
                    break;
                if (type == 0)
                    add(data.String());
                for (BYTE i = 0; i < kSizes[type]; ++i)
                    data.Byte();
            }
        }
    }
}

// Queues a remark for the host once: a text already in m_noted is not queued again, so a loop that
// attaches clips adds one line. Unlike Stop, it lets the script go on.
void CAvm1Machine::Note(const std::string& what)
{
    if (m_noted.insert(what).second)
        m_notes.push_back(what);
}

// Records why the script ends and returns kStop, so that a caller can return its result directly;
// where a bool is wanted, comparing it with kStop gives false. m_why outlasts the call: Execute
// also ends on it after the current record, in each caller on the way out, until the next Run
// clears it.
CAvm1Machine::Flow CAvm1Machine::Stop(const std::string& why)
{
    m_why = why;
    return kStop;
}

// The one place that grows the stack, so both bounds are kept here. On false the reason is already
// in m_why and the caller only has to pass the failure on. The string bound also ends a loop that
// keeps doubling a string.
bool CAvm1Machine::Push(SAvmValue value)
{
    if (m_stack.size() >= kMaxStack) {
        Stop("a stack deeper than " + std::to_string(kMaxStack) + " values");
        return false;
    }
    if (value.kind == SAvmValue::kString && value.text.size() > kMaxString) {
        Stop("a string longer than " + std::to_string(kMaxString) + " bytes");
        return false;
    }
    m_stack.push_back(std::move(value));
    return true;
}

SAvmValue CAvm1Machine::Pop(const SFrame& frame)
{
    // An empty stack gives undefined, as a player's does; a function cannot
    // take its caller's values.
    if (m_stack.size() <= frame.nStackBase)
        return SAvmValue();
    SAvmValue value = std::move(m_stack.back());
    m_stack.pop_back();
    return value;
}

// The argument count, then the arguments, the first nearest the top.
bool CAvm1Machine::PopArguments(SFrame& frame, std::vector<SAvmValue>* args)
{
    // The negated test also catches NaN, and an unknown count becomes -1, so both stop the script.
    // The count is capped at 1e9 before the cast, as a larger double may not fit size_t, and then
    // at what this body has on the stack: a count of 5 with 2 values there yields two arguments.
    const SAvmValue countValue = Pop(frame);
    const double count = countValue.Known() ? Number(countValue) : -1;
    if (!(count >= 0)) {
        Stop("a call with an argument count it cannot tell");
        return false;
    }
    const size_t n = std::min(static_cast<size_t>(std::min(count, 1e9)), m_stack.size() - frame.nStackBase);
    for (size_t i = 0; i < n; ++i)
        args->push_back(Pop(frame));
    return true;
}

// Decides what a name that nothing has set gives. Undefined is an answer a script can branch on,
// so it is given only if no code left out mentions the name; otherwise the value is unknown and a
// branch on it stops the script.
SAvmValue CAvm1Machine::Unset(const std::string& name) const
{
    if (m_bAnyName || m_notFollowed.count(NameKey(name, m_nVersion)) != 0)
        return SAvmValue::Unknown();
    return SAvmValue();
}

// The object that unqualified names and timeline actions apply to. Inside tellTarget it may be
// undefined or unknown, so callers check its kind before they take nRef as a timeline.
SAvmValue CAvm1Machine::Base(const SFrame& frame) const
{
    return frame.bTargeted ? frame.target : Timeline(frame.scope);
}

// Makes a timeline's variable object at its first use. When the heap is full it returns 0, which
// is not remembered; Find then finds nothing, and Set drops the value but still reports success.
unsigned CAvm1Machine::Variables(TimelineRef timeline)
{
    const auto found = m_variables.find(timeline);
    if (found != m_variables.end())
        return found->second;
    const unsigned ref = m_heap.New(SAvmObject::kPlain);
    if (ref != 0)
        m_variables[timeline] = ref;
    return ref;
}

// A timeline's text is its dot path, which takes the host to work out, so this needs m_pHost and
// may be called on a timeline only during a Run.
std::string CAvm1Machine::Text(const SAvmValue& value)
{
    if (value.kind == SAvmValue::kTimeline)
        return DotPath(*m_pHost, value.nRef);
    return ToString(value, m_nVersion);
}

// Replaces a timeline by its path text, so that a clip takes part in arithmetic and ordering as a
// string; other values, objects included, pass unchanged.
SAvmValue CAvm1Machine::Primitive(const SAvmValue& value)
{
    if (value.kind == SAvmValue::kTimeline)
        return SAvmValue::String(Text(value));
    return value;
}

// GetProperty names a property by its number: index 4 is _currentframe. An index outside the table
// gives undefined.
SAvmValue CAvm1Machine::PropertyByIndex(TimelineRef ref, int index)
{
    if (index < 0 || index >= static_cast<int>(sizeof kProperties / sizeof kProperties[0]))
        return SAvmValue();
    bool found;
    return TimelineProperty(ref, kProperties[index], &found);
}

// Answers the names a timeline has of itself, before variables and children are looked at. found
// is false only for a name that is no property; a property whose value is not kept leaves it true
// and gives unknown. SetMember relies on this to tell a write to a property, which it drops, from
// one to a variable.
SAvmValue CAvm1Machine::TimelineProperty(TimelineRef ref, const std::string& name, bool* found)
{
    *found = true;
    IScriptHost& host = *m_pHost;
    const std::string key = NameKey(name, 0);
    // The host counts frames from 0 and scripts count from 1, so CurrentFrame 0 reads as 1.
    if (key == "_currentframe")
        return SAvmValue::Number(host.CurrentFrame(ref) + 1.0);
    if (key == "_totalframes" || key == "_framesloaded")
        return SAvmValue::Number(host.FrameCount(ref));
    if (key == "_name")
        return SAvmValue::String(host.InstanceName(ref));
    if (key == "_target")
        return SAvmValue::String(SlashPath(host, ref));
    if (key == "_parent") {
        const TimelineRef parent = host.Parent(ref);
        return parent != 0 ? Timeline(parent) : SAvmValue();
    }
    if (key == "_root" || key == "_level0")
        return Timeline(host.MainTimeline());
    if (key == "_global")
        return SAvmValue::Ref(SAvmValue::kObject, m_nGlobal);
    if (key == "_soundbuftime" || key == "_quality" || key == "_highquality" || key == "_focusrect" ||
        key == "_url" || key == "_droptarget")
        return SAvmValue::Unknown();
    // Comes last because the table also holds names answered above. What is left, such as size,
    // position and the mouse, counts as found but unknown.
    for (const char* property : kProperties) {
        if (key == property)
            return SAvmValue::Unknown();
    }
    *found = false;
    return SAvmValue();
}

// Reads a member and says through found whether anything had it; a caller that does not care
// passes null, and found then points at a local. An unknown object counts as having the member,
// with an unknown value, so that a lookup does not go on to another scope and find a wrong one.
SAvmValue CAvm1Machine::GetMember(const SAvmValue& object, const std::string& name, bool* found)
{
    bool has = true;
    if (found == nullptr)
        found = &has;
    *found = true;
    switch (object.kind) {
    case SAvmValue::kUnknown:
        return SAvmValue::Unknown();
    case SAvmValue::kTimeline: {
        SAvmValue value = TimelineProperty(object.nRef, name, found);
        if (*found)
            return value;
        *found = true;
        // A variable hides a child clip of the same name, and both hide MovieClip.prototype, so a
        // method that a script gives to one clip wins over the shared one.
        if (const SAvmValue* variable = m_heap.Find(Variables(object.nRef), name))
            return *variable;
        if (const TimelineRef child = m_pHost->Child(object.nRef, name))
            return Timeline(child);
        if (const SAvmValue* method = m_heap.Find(m_nMovieClipPrototype, name))
            return *method;
        break;
    }
    case SAvmValue::kObject: {
        // The link lives in nProto and not among the members, so it is answered before Find, which
        // would climb the chain for a member of that name.
        if (NameKey(name, 0) == "__proto__") {
            const unsigned proto = m_heap.Object(object.nRef).nProto;
            return proto != 0 ? SAvmValue::Ref(SAvmValue::kObject, proto) : SAvmValue();
        }
        if (const SAvmValue* member = m_heap.Find(object.nRef, name))
            return *member;
        const SAvmObject& held = m_heap.Object(object.nRef);
        // What a sound playing reports is the viewer's time.
        if (held.kind == SAvmObject::kSound && (name == "position" || name == "duration"))
            return SAvmValue::Unknown();
        break;
    }
    case SAvmValue::kString:
        if (name == "length") {
            SAvmValue length = SAvmValue::Number(static_cast<double>(object.text.size()));
            // The length of a string made from the clock is itself read off the clock, so a branch
            // on it still counts as decided by the clock.
            length.bClock = object.bClock;
            return length;
        }
        break;
    default:
        break;
    }
    *found = false;
    // Undefined and null can hold no members, so no code left out can have set one. On the other
    // kinds the name may have been set by code that did not run.
    return object.kind == SAvmValue::kUndefined || object.kind == SAvmValue::kNull ? SAvmValue() : Unset(name);
}

// Returns false only when the bound on members stops the script; a write that has nowhere to go is
// dropped and reports true, so that the script goes on.
bool CAvm1Machine::SetMember(const SAvmValue& object, const std::string& name, const SAvmValue& value)
{
    unsigned ref = 0;
    if (object.kind == SAvmValue::kTimeline) {
        bool property;
        TimelineProperty(object.nRef, name, &property);
        if (property)
            return true;  // a visual property: nothing a sound depends on
        ref = Variables(object.nRef);
    } else if (object.kind == SAvmValue::kObject) {
        if (NameKey(name, 0) == "__proto__") {
            // Anything but an object cuts the chain, since 0 is the ref for none. A script may
            // make the chain loop, so whatever follows it has to count its steps.
            m_heap.Object(object.nRef).nProto = value.kind == SAvmValue::kObject ? value.nRef : 0;
            return true;
        }
        ref = object.nRef;
    } else {
        return true;  // on undefined, unknown or a primitive it does nothing
    }
    // Done for a member of any object and before the bound is tested: after clip.onEnterFrame = f,
    // the names that f mentions read as unknown wherever nothing has set them.
    Handler(name, value);
    if (!m_heap.Set(ref, name, value)) {
        Stop("more than " + std::to_string(kMaxMembers) + " variables and members");
        return false;
    }
    return true;
}

// A function stored under an event's name runs when the event comes, which
// is not followed: what it may set is unknown from then on.
void CAvm1Machine::Handler(const std::string& name, const SAvmValue& value)
{
    if (value.kind != SAvmValue::kObject || name.size() < 3 || NameKey(name.substr(0, 2), 0) != "on")
        return;
    const SAvmObject& object = m_heap.Object(value.nRef);
    if (object.kind == SAvmObject::kFunction)
        NotFollowed(object.function->pCode, object.function->nSize);
}

// Looks a name up from the nearest scope outwards: a path first, then the fixed names, the with
// objects, the call's locals, the base timeline, and _global last. The first that has the name
// wins, so a timeline variable named like a built-in hides it.
SAvmValue CAvm1Machine::GetVariable(SFrame& frame, const std::string& name)
{
    IScriptHost& host = *m_pHost;
    std::string target;
    std::string member;
    if (SplitVariablePath(name, &target, &member)) {
        // A path's first part is looked up as a name: it may be a variable
        // holding a clip; the rest goes through clips and members.
        const SAvmValue base = Base(frame);
        // A slash or colon makes the target a path through the host's clips. Without either, the
        // target is itself looked up as a variable, by recursion, and the member is read from its
        // value, so a step may lead through an object as well as a clip.
        if (target.find('/') != std::string::npos || name.find(':') != std::string::npos) {
            if (base.kind != SAvmValue::kTimeline)
                return base.Known() ? SAvmValue() : SAvmValue::Unknown();
            const TimelineRef at = ResolveTarget(host, base.nRef, target);
            return at != 0 ? GetMember(Timeline(at), member) : Unset(member);
        }
        return GetMember(GetVariable(frame, target), member);
    }
    if (name.find('/') != std::string::npos) {
        const SAvmValue base = Base(frame);
        if (base.kind != SAvmValue::kTimeline)
            return base.Known() ? SAvmValue() : SAvmValue::Unknown();
        const TimelineRef at = ResolveTarget(host, base.nRef, name);
        return at != 0 ? Timeline(at) : SAvmValue();
    }
    const std::string key = NameKey(name, 0);
    if (key == "this")
        return frame.self;
    if (key == "_root" || key == "_level0")
        return Timeline(host.MainTimeline());
    if (key == "_global")
        return SAvmValue::Ref(SAvmValue::kObject, m_nGlobal);
    // Walked from the back, as the innermost block hides the outer ones. found decides and not the
    // value, so a member that holds undefined still ends the search.
    for (auto it = frame.withs.rbegin(); it != frame.withs.rend(); ++it) {
        bool found;
        const SAvmValue value = GetMember(it->first, name, &found);
        if (found)
            return value;
    }
    if (frame.nLocals != 0) {
        if (const SAvmValue* local = m_heap.Find(frame.nLocals, name))
            return *local;
    }
    const SAvmValue base = Base(frame);
    if (base.kind == SAvmValue::kUnknown)
        return SAvmValue::Unknown();
    if (base.kind == SAvmValue::kTimeline) {
        bool found;
        const SAvmValue value = GetMember(base, name, &found);
        if (found)
            return value;
    }
    if (const SAvmValue* global = m_heap.Find(m_nGlobal, name))
        return *global;
    return Unset(name);
}

// A name that neither the call's variables nor a with object has goes to the base timeline, even
// from inside a function, and not to _global; assigning to a built-in's name thus hides it on that
// timeline alone. local puts the name straight into the call's variables. A frame script has none,
// so there a local falls through to the same places as any other name.
bool CAvm1Machine::SetVariable(SFrame& frame, const std::string& name, const SAvmValue& value, bool local)
{
    std::string target;
    std::string member;
    if (!local && SplitVariablePath(name, &target, &member)) {
        const SAvmValue base = Base(frame);
        if (target.find('/') != std::string::npos || name.find(':') != std::string::npos) {
            // A clip that is not there and a base that is no timeline both give 0; the write is
            // then dropped and the script goes on.
            const TimelineRef at = base.kind == SAvmValue::kTimeline ? ResolveTarget(*m_pHost, base.nRef, target) : 0;
            return at == 0 || SetMember(Timeline(at), member, value);
        }
        return SetMember(GetVariable(frame, target), member, value);
    }
    // count asks the call's own members and no prototype chain. Without local the name must
    // already be declared in this call, or the write goes on to the outer scopes.
    if (frame.nLocals != 0 && (local || m_heap.Object(frame.nLocals).members.count(NameKey(name, m_nVersion)) != 0)) {
        if (!m_heap.Set(frame.nLocals, name, value)) {
            Stop("more than " + std::to_string(kMaxMembers) + " variables and members");
            return false;
        }
        return true;
    }
    for (auto it = frame.withs.rbegin(); it != frame.withs.rend(); ++it) {
        bool found;
        GetMember(it->first, name, &found);
        if (found)
            return SetMember(it->first, name, value);
    }
    return SetMember(Base(frame), name, value);
}

// Turns what a script gives as a target into a timeline. A timeline or an unknown passes through,
// an empty string is the frame's own timeline, and other text is tried as a path and then as a
// variable. An undefined result means there is no such target; an unknown one means it cannot be
// told, which makes a later timeline action stop the script.
SAvmValue CAvm1Machine::TargetOf(SFrame& frame, const SAvmValue& where)
{
    if (where.kind == SAvmValue::kTimeline || !where.Known())
        return where;
    if (where.kind != SAvmValue::kString)
        return SAvmValue();
    const SAvmValue base = Timeline(frame.scope);
    if (where.text.empty())
        return base;
    const TimelineRef at = ResolveTarget(*m_pHost, frame.scope, where.text);
    if (at != 0)
        return Timeline(at);
    // A dot path may start at a variable that holds a clip.
    if (where.text.find('/') == std::string::npos) {
        const SAvmValue value = GetVariable(frame, where.text);
        if (value.kind == SAvmValue::kTimeline || !value.Known())
            return value;
    }
    return SAvmValue();
}

// Separates two cases that callers treat differently. A base known to be no timeline gives kEnd
// with 0, and the action is skipped; an unknown one stops the script, since any timeline might be
// the one that moves.
CAvm1Machine::Flow CAvm1Machine::ActionTimeline(SFrame& frame, TimelineRef* timeline)
{
    const SAvmValue base = Base(frame);
    *timeline = base.kind == SAvmValue::kTimeline ? base.nRef : 0;
    if (!base.Known())
        return Stop("a timeline action on a timeline it cannot tell");
    return kEnd;
}

void CAvm1Machine::Step(TimelineRef timeline, bool forward)
{
    IScriptHost& host = *m_pHost;
    // Taken on a decision of the clock, a step back may be a wait on it.
    if (!m_bClockDecided) {
        if (forward)
            host.NextFrame(timeline);
        else
            host.PreviousFrame(timeline);
        return;
    }
    // GotoFrame takes the clock flag that NextFrame and PreviousFrame lack, so the step is worked
    // out here: index 7 goes back to 6, and index 0 stays at 0. The false is for play, the true
    // for the clock.
    const DWORD current = host.CurrentFrame(timeline);
    host.GotoFrame(timeline, forward ? current + 1 : current > 0 ? current - 1 : 0, false, true);
}

// Serves the goto records and the goto methods alike. where may be a number, a label or
// "path:frame"; play says whether the timeline runs on from there, and bias is added to frame
// numbers only. Undefined, null and a missing timeline do nothing, while an unknown frame stops
// the script, as what is heard afterwards depends on it.
CAvm1Machine::Flow CAvm1Machine::Goto(SFrame& frame, const SAvmValue& where, bool play, DWORD bias)
{
    TimelineRef timeline;
    if (ActionTimeline(frame, &timeline) == kStop)
        return kStop;
    if (!where.Known())
        return Stop("a goto to a frame it cannot tell");
    if (where.kind == SAvmValue::kUndefined || where.kind == SAvmValue::kNull)
        return kEnd;
    SAvmValue frameValue = Primitive(where);
    // "path:frame" goes to a frame of another timeline.
    if (frameValue.kind == SAvmValue::kString) {
        const size_t colon = frameValue.text.rfind(':');
        if (colon != std::string::npos) {
            // The last colon divides, so the path may hold colons of its own. A path that leads
            // nowhere gives 0, which the test below turns into no move.
            timeline = ResolveTarget(*m_pHost, timeline, frameValue.text.substr(0, colon));
            frameValue = SAvmValue::String(frameValue.text.substr(colon + 1));
        }
    }
    if (timeline == 0)
        return kEnd;
    // The host is told whether the clock had a part in this, through an earlier branch or through
    // the frame value itself, because a goto back decided by the clock may be a script waiting for
    // time to pass.
    const bool byClock = m_bClockDecided || where.bClock;
    const double number = ToNumber(frameValue, m_nVersion);
    // Text that reads as a number is a frame number, so "12" goes to frame 12 and "intro" to a
    // label. A value of another kind that gives NaN goes nowhere.
    if (frameValue.kind != SAvmValue::kString || !std::isnan(number)) {
        if (std::isnan(number))
            return kEnd;
        // Frame numbers here count from 1; one below 1 goes to frame 1.
        const double at = std::floor(number) - 1 + bias;
        // Frame 5 becomes index 4, or index 14 with a bias of 10. Both ends are clamped before the
        // cast, as converting a double outside DWORD's range is undefined; the negated test also
        // sends a NaN to 0.
        m_pHost->GotoFrame(timeline, !(at >= 0) ? 0 : at > 4294967294.0 ? 0xFFFFFFFF : static_cast<DWORD>(at), play,
                           byClock);
        return kEnd;
    }
    m_pHost->GotoLabel(timeline, frameValue.text, play, byClock);
    return kEnd;
}

// To be used instead of m_heap.New while a script runs: it records the reason, so a caller that
// sees 0 only has to report kStop.
unsigned CAvm1Machine::NewObject(SAvmObject::Kind kind)
{
    const unsigned ref = m_heap.New(kind);
    if (ref == 0)
        Stop("more than " + std::to_string(kMaxObjects) + " objects");
    return ref;
}

// Makes a function object from the record's head. The body is the size bytes after the record; it
// stays in the script's bytes and is not run here. The constant pool in force now is kept with it,
// since the script may declare another before the call. A function without a name is pushed; one
// with a name is stored as a variable, local when the definition itself runs inside a call.
CAvm1Machine::Flow CAvm1Machine::DefineFunction(SFrame& frame, const SAction& action, bool two)
{
    CActionData data(action);
    std::unique_ptr<SAvmFunction> function(new SAvmFunction);
    const std::string name = data.String();
    const WORD count = data.Word();
    if (two) {
        function->bFunction2 = true;
        function->nRegisters = data.Byte();
        function->nFlags = data.Word();
    }
    for (WORD i = 0; i < count && data.Ok(); ++i) {
        // A plain function has no registers for its parameters; the 0 stored for each makes Call
        // put it among the locals by name.
        function->paramRegisters.push_back(two ? data.Byte() : 0);
        function->params.push_back(data.String());
    }
    const WORD size = data.Word();
    if (!data.Ok())
        return Stop("a function's head cut short");
    const SCheckedScript& script = *frame.script;
    const size_t begin = frame.nPc;
    // Comparing size with the room left avoids adding first and testing a sum that lies outside
    // the frame. Lands must also accept the end of the body, because the defining script goes on
    // from there.
    if (size > frame.nEnd - begin || !script.Lands(begin + size))
        return Stop("a function whose body runs out of its script");
    function->pCode = script.pBytes + begin;
    function->nSize = size;
    function->scope = frame.scope;
    function->pool = frame.pool;
    // Steps over the body, which would otherwise run at once as part of the defining script.
    frame.nPc = begin + size;
    const unsigned ref = NewObject(SAvmObject::kFunction);
    if (ref == 0)
        return kStop;
    m_heap.Object(ref).function = std::move(function);
    // Each function gets a prototype object of its own, to which Construct links the objects made
    // with it.
    const unsigned prototype = NewObject(SAvmObject::kPlain);
    if (prototype == 0)
        return kStop;
    m_heap.Set(ref, "prototype", SAvmValue::Ref(SAvmValue::kObject, prototype));
    const SAvmValue value = SAvmValue::Ref(SAvmValue::kObject, ref);
    if (name.empty())
        return Push(value) ? kEnd : kStop;
    return SetVariable(frame, name, value, frame.nLocals != 0) ? kEnd : kStop;
}

// Runs a function value with self as this. An unknown callee gives unknown and the script goes on.
// A script function gets a frame of its own and runs through Execute, which may come back here, so
// m_nDepth bounds the recursion of the C++ stack as well. kStop means that the whole script ends
// and not just this call; a return inside the function comes back as kEnd.
CAvm1Machine::Flow CAvm1Machine::Call(const SAvmValue& callee, const SAvmValue& self,
                                      const std::vector<SAvmValue>& args, SAvmValue* result)
{
    *result = SAvmValue();
    if (!callee.Known()) {
        *result = SAvmValue::Unknown();
        return kEnd;
    }
    if (callee.kind != SAvmValue::kObject)
        return kEnd;  // calling undefined, or what is no function, gives undefined
    SAvmObject& object = m_heap.Object(callee.nRef);
    if (object.kind == SAvmObject::kNative) {
        SFrame none;
        none.self = self;
        return CallNative(none, object.nNative, args, result);
    }
    if (object.kind != SAvmObject::kFunction)
        return kEnd;
    if (m_nDepth >= kMaxCallDepth)
        return Stop("calls deeper than " + std::to_string(kMaxCallDepth));
    SAvmFunction& function = *object.function;
    // The body's records are checked as a script of their own, once.
    if (!function.checked)
        function.checked = std::make_shared<const SCheckedScript>(CheckScript(function.pCode, function.nSize));
    SFrame frame;
    frame.script = function.checked;
    frame.nEnd = frame.script->nEnd;
    frame.self = self;
    frame.scope = function.scope;
    frame.pool = function.pool;
    // The callee sees none of the caller's values, as Pop goes no lower than this. The resize
    // after Execute drops whatever it left on the stack; its answer travels through result
    // instead.
    frame.nStackBase = m_stack.size();
    // A new object for each call, so that recursive calls do not share variables. A nonzero
    // nLocals is also how the rest of the machine tells a function from a frame script.
    frame.nLocals = NewObject(SAvmObject::kPlain);
    if (frame.nLocals == 0)
        return kStop;
    const unsigned arguments = NewObject(SAvmObject::kPlain);
    if (arguments == 0)
        return kStop;
    for (size_t i = 0; i < args.size(); ++i)
        m_heap.Set(arguments, std::to_string(i), args[i]);
    m_heap.Set(arguments, "length", SAvmValue::Number(static_cast<double>(args.size())));
    const SAvmValue argumentsValue = SAvmValue::Ref(SAvmValue::kObject, arguments);
    // With 256 slots, any register byte that a DefineFunction2 parameter names has a place, so the
    // stores below need no test of their own.
    frame.registers.assign(function.bFunction2 ? kFunction2Registers : kPlainRegisters, SAvmValue());
    if (function.bFunction2) {
        // Preloads fill registers from 1 in this order: this, arguments,
        // super, _root, _parent, _global.
        unsigned r = 1;
        // Only the flags that are set take a register: 0x0041 puts this in 1 and _root in 2, while
        // 0x0004 alone puts arguments in 1. super is filled with undefined, but it must still take
        // its register, or those after it would shift by one.
        const WORD flags = function.nFlags;
        const TimelineRef parent = m_pHost->Parent(function.scope);
        if ((flags & 0x0001) != 0 && r < kFunction2Registers)
            frame.registers[r++] = self;
        if ((flags & 0x0004) != 0 && r < kFunction2Registers)
            frame.registers[r++] = argumentsValue;
        if ((flags & 0x0010) != 0 && r < kFunction2Registers)
            frame.registers[r++] = SAvmValue();
        if ((flags & 0x0040) != 0 && r < kFunction2Registers)
            frame.registers[r++] = Timeline(m_pHost->MainTimeline());
        if ((flags & 0x0080) != 0 && r < kFunction2Registers)
            frame.registers[r++] = parent != 0 ? Timeline(parent) : SAvmValue();
        if ((flags & 0x0100) != 0 && r < kFunction2Registers)
            frame.registers[r++] = SAvmValue::Ref(SAvmValue::kObject, m_nGlobal);
        // This flag keeps arguments from becoming a variable; the function may still have it in a
        // register through 0x0004.
        if ((flags & 0x0008) == 0)
            m_heap.Set(frame.nLocals, "arguments", argumentsValue);
    } else {
        m_heap.Set(frame.nLocals, "arguments", argumentsValue);
    }
    // Runs after the preloads, so a parameter given the same register replaces what was there.
    // Parameters without an argument become undefined, and arguments beyond the parameters can be
    // reached only through the arguments object.
    for (size_t i = 0; i < function.params.size(); ++i) {
        const SAvmValue arg = i < args.size() ? args[i] : SAvmValue();
        const BYTE r = function.paramRegisters[i];
        if (r != 0)
            frame.registers[r] = arg;
        else if (!m_heap.Set(frame.nLocals, function.params[i], arg))
            return Stop("more than " + std::to_string(kMaxMembers) + " variables and members");
    }
    ++m_nDepth;
    const Flow flow = Execute(frame, result);
    --m_nDepth;
    m_stack.resize(std::min(m_stack.size(), frame.nStackBase));
    return flow == kStop ? kStop : kEnd;
}

// Runs a built-in. The first switch holds those that act or answer even when an argument is
// unknown; the test between the two switches guards the second, where the arguments are computed
// with. A new built-in that needs the values of its arguments therefore belongs in the second.
CAvm1Machine::Flow CAvm1Machine::CallNative(SFrame& frame, int native, const std::vector<SAvmValue>& args,
                                            SAvmValue* result)
{
    IScriptHost& host = *m_pHost;
    const SAvmValue first = args.empty() ? SAvmValue() : args[0];
    bool clock = false;
    bool known = true;
    for (const SAvmValue& arg : args) {
        clock = clock || arg.bClock;
        known = known && arg.Known();
    }
    // What a built-in gives is read off the clock when its arguments were.
    const auto give = [&](SAvmValue value) {
        *result = std::move(value);
        result->bClock = clock;
        return kEnd;
    };
    const auto number = [&](double value) { return give(SAvmValue::Number(value)); };
    *result = SAvmValue();
    switch (native) {
    case kNativeGetTimer:
        *result = SAvmValue::Number(std::floor(host.Timer()));
        // The mark follows the number through arithmetic and comparison to a branch in Execute,
        // which then sets m_bClockDecided.
        result->bClock = true;
        return kEnd;
    case kNativeStopAllSounds:
        host.StopAll();
        return kEnd;
    case kNativeUnknown:
        *result = SAvmValue::Unknown();
        return kEnd;
    case kNativeNothing:
        return kEnd;
    case kNativeInterval:
        // The function runs later, on a player's clock, and is not
        // followed; what it may set is unknown.
        Note("functions run by setInterval and setTimeout");
        if (first.kind == SAvmValue::kObject && m_heap.Object(first.nRef).kind == SAvmObject::kFunction)
            Handler("on", first);
        else
            AnyNameNotFollowed();
        *result = SAvmValue::Unknown();
        return kEnd;
    case kNativeLoad:
        Note("movies and variables a script loads (loadMovie, loadVariables)");
        // What is loaded cannot be scanned for names, so from now on any name that nothing has set
        // may have been set by it.
        AnyNameNotFollowed();
        return kEnd;
    case kNativeSound:
    case kNativeObject:
    case kNativeArray:
        return Construct(frame, SAvmValue(), native == kNativeSound ? "Sound" : native == kNativeArray ? "Array"
                                                                                                        : "Object",
                         args, result);
    default:
        break;
    }
    if (!known) {
        *result = SAvmValue::Unknown();
        return kEnd;
    }
    const double x = Number(first);
    switch (native) {
    case kNativeNumber: return number(x);
    case kNativeString: return give(SAvmValue::String(Text(first)));
    case kNativeBoolean: return give(SAvmValue::Boolean(ToBoolean(Primitive(first), m_nVersion)));
    case kNativeParseInt: {
        const std::string text = Text(first);
        const int radix = args.size() >= 2 ? static_cast<int>(Number(args[1])) : 10;
        char* end = nullptr;
        // strtoll stops at the first character that is no digit of the radix, so "12abc" gives 12.
        // If it took nothing, end is still at the start and the result is NaN. A radix outside 2
        // to 36 counts as 10.
        const long long value = std::strtoll(text.c_str(), &end, radix >= 2 && radix <= 36 ? radix : 10);
        return number(end == text.c_str() ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(value));
    }
    case kNativeParseFloat: {
        const std::string text = Text(first);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        return number(end == text.c_str() ? std::numeric_limits<double>::quiet_NaN() : value);
    }
    case kNativeIsNaN: return give(SAvmValue::Boolean(std::isnan(x)));
    case kNativeIsFinite: return give(SAvmValue::Boolean(std::isfinite(x)));
    case kNativeInt: return number(std::trunc(x));
    case kNativeFloor: return number(std::floor(x));
    case kNativeCeil: return number(std::ceil(x));
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
    // -3.
    case kNativeRound: return number(std::floor(x + 0.5));
    case kNativeAbs: return number(std::fabs(x));
    case kNativeSqrt: return number(std::sqrt(x));
    case kNativePow: return number(std::pow(x, args.size() >= 2 ? Number(args[1]) : std::nan("")));
    case kNativeMin:
    case kNativeMax: {
        if (args.size() < 2)
            return number(args.empty() ? (native == kNativeMin ? INFINITY : -INFINITY) : x);
        const double y = Number(args[1]);
        // Tested first because comparisons with NaN are false: std::min and std::max would return
        // x and hide a NaN in y.
        if (std::isnan(x) || std::isnan(y))
            return number(std::nan(""));
        return number(native == kNativeMin ? std::min(x, y) : std::max(x, y));
    }
    default:
        *result = SAvmValue::Unknown();
        return kEnd;
    }
}

// Carries out the clip methods that move a timeline, and notes those that bring in content which
// is not followed. handled is false for any other name, so that CallMethod can answer it.
// CallMethod gets here only when no member of that name is an object, so a clip's own stop
// function replaces the built-in.
CAvm1Machine::Flow CAvm1Machine::CallTimeline(TimelineRef timeline, const std::string& method,
                                              const std::vector<SAvmValue>& args, bool* handled)
{
    IScriptHost& host = *m_pHost;
    const std::string key = NameKey(method, 0);
    *handled = true;
    if (key == "play") {
        host.Play(timeline);
    } else if (key == "stop") {
        host.Stop(timeline);
    } else if (key == "nextframe" || key == "prevframe") {
        Step(timeline, key == "nextframe");
    } else if (key == "gotoandplay" || key == "gotoandstop") {
        // Goto takes its timeline from a frame's base. A bare frame with this timeline as its
        // scope makes the goto, and a path within its argument, start from the clip the method was
        // called on, whatever tellTarget the caller is in.
        SFrame frame;
        frame.scope = timeline;
        return args.empty() ? kEnd : Goto(frame, args[0], key == "gotoandplay", 0);
    } else if (key == "attachmovie" || key == "duplicatemovieclip" || key == "createemptymovieclip") {
        // The clip a script makes would play its own timeline and scripts.
        Note("clips a script attaches or duplicates (attachMovie, duplicateMovieClip)");
        AnyNameNotFollowed();
    } else if (key == "loadmovie" || key == "loadvariables") {
        Note("movies and variables a script loads (loadMovie, loadVariables)");
        AnyNameNotFollowed();
    } else {
        *handled = false;
    }
    return kEnd;
}

// Carries out the methods of a Sound object on the group in nGroup. An unknown argument stops the
// script, since a wrong sound, offset or volume could follow from it; getVolume does not use its
// arguments and is let through. Effects go to the host at once, while the attached name is kept in
// the object for a later start.
CAvm1Machine::Flow CAvm1Machine::CallSound(unsigned sound, const std::string& method,
                                           const std::vector<SAvmValue>& args, SAvmValue* result)
{
    IScriptHost& host = *m_pHost;
    const std::string key = NameKey(method, 0);
    SAvmObject& object = m_heap.Object(sound);
    for (const SAvmValue& arg : args) {
        if (!arg.Known() && key != "getvolume")
            return Stop("Sound." + method + " with an argument it cannot tell");
    }
    if (key == "attachsound") {
        const std::string name = args.empty() ? std::string() : Text(args[0]);
        // Asked before the name is kept, so object.sound is either empty or a name that the host
        // accepted. The text in the reason is the name as the script gave it.
        if (!host.HasSound(name))
            return Stop("attachSound(\"" + name + "\"), a name no sound is exported under");
        object.sound = name;
    } else if (key == "start") {
        SScriptStart start;
        // Missing arguments mean offset 0 and loops 1; an argument that is no number gives NaN,
        // which is brought back to the same defaults below.
        start.secondOffset = args.empty() ? 0 : Number(args[0]);
        start.loops = args.size() >= 2 ? Number(args[1]) : 1;
        if (std::isnan(start.secondOffset))
            start.secondOffset = 0;
        if (std::isnan(start.loops))
            start.loops = 1;
        // A Sound with no sound attached plays nothing.
        if (!object.sound.empty())
            host.StartSound(object.sound, object.nGroup, start);
    } else if (key == "stop") {
        // Without a name, null asks the host to stop the whole group. With one, a false answer
        // from the host ends the script.
        if (args.empty() || args[0].kind == SAvmValue::kUndefined) {
            host.StopSounds(object.nGroup, nullptr);
        } else {
            const std::string name = Text(args[0]);
            if (!host.StopSounds(object.nGroup, &name))
                return Stop("stop(\"" + name + "\"), a name no sound is exported under");
        }
    } else if (key == "setvolume") {
        const double level = args.empty() ? std::nan("") : Number(args[0]);
        if (!std::isnan(level))
            host.SetVolume(object.nGroup, level);
        const unsigned ref = sound;
        m_heap.Set(ref, "volume", SAvmValue::Number(std::isnan(level) ? 0 : level));
    } else if (key == "getvolume") {
        // setVolume leaves its level in this member; a Sound on which it was never called answers
        // 100.
        const SAvmValue* volume = m_heap.Find(sound, "volume");
        *result = volume != nullptr ? *volume : SAvmValue::Number(100);
    } else if (key == "setpan" || key == "settransform") {
        Note("Sound.setPan and Sound.setTransform");
    } else if (key == "loadsound") {
        Note("sounds a script loads (Sound.loadSound)");
    } else {
        *result = SAvmValue::Unknown();
    }
    return kEnd;
}

// Finds what a call on an object means. A member that is an object comes first, whether the
// script's own or a built-in held in the heap, then the methods the machine has for timelines,
// sounds and strings. On an unknown object the script stops only for a method that could change
// what is heard; other calls give unknown and it goes on.
CAvm1Machine::Flow CAvm1Machine::CallMethod(const SAvmValue& object, const std::string& method,
                                            const std::vector<SAvmValue>& args, SAvmValue* result)
{
    *result = SAvmValue();
    if (!object.Known()) {
        if (DecidesSound(method))
            return Stop("calling " + method + " on something it cannot tell");
        *result = SAvmValue::Unknown();
        return kEnd;
    }
    // Without a method name the object is itself the function. Execute passes an empty name when
    // the name it popped is undefined.
    if (method.empty())
        return Call(object, SAvmValue(), args, result);
    bool found = false;
    const SAvmValue member = GetMember(object, method, &found);
    // A member that is no object does not block the call: a clip with a number in a variable named
    // play still plays on play().
    if (found && member.kind == SAvmValue::kObject)
        return Call(member, object, args, result);
    if (object.kind == SAvmValue::kTimeline) {
        bool handled;
        if (CallTimeline(object.nRef, method, args, &handled) == kStop)
            return kStop;
        if (handled)
            return kEnd;
        const std::string key = NameKey(method, 0);
        if (key == "getbytesloaded" || key == "getbytestotal")
            *result = SAvmValue::Number(kBytesLoaded);
        else
            *result = SAvmValue::Unknown();
        return kEnd;
    }
    if (object.kind == SAvmValue::kObject && m_heap.Object(object.nRef).kind == SAvmObject::kSound)
        return CallSound(object.nRef, method, args, result);
    if (object.kind == SAvmValue::kString) {
        const std::string& text = object.text;
        const std::string key = NameKey(method, 0);
        // A missing argument gives the fallback, and one that is no number counts as 0, so the
        // position arithmetic below never meets a NaN.
        const auto index = [&](size_t i, double fallback) {
            const double n = i < args.size() ? Number(args[i]) : fallback;
            return std::isnan(n) ? 0.0 : n;
        };
        if (key == "tolowercase" || key == "touppercase") {
            std::string changed = text;
            for (char& c : changed)
                c = static_cast<char>(key == "tolowercase" ? std::tolower(static_cast<unsigned char>(c))
                                                           : std::toupper(static_cast<unsigned char>(c)));
            *result = SAvmValue::String(changed);
        } else if (key == "charat") {
            const double at = index(0, 0);
            *result = SAvmValue::String(at >= 0 && at < text.size() ? text.substr(static_cast<size_t>(at), 1) : "");
        } else if (key == "indexof") {
            const size_t at = text.find(args.empty() ? std::string("undefined") : Text(args[0]));
            *result = SAvmValue::Number(at == std::string::npos ? -1.0 : static_cast<double>(at));
        } else if (key == "substr" || key == "substring") {
            // Both forms are brought to a range within the text. On "abcdef", substr(2, 3) makes
            // from 2 and to 5 and gives "cde"; substring(4, 1) swaps its ends to 1 and 4 and gives
            // "bcd". substr is not swapped, so a negative length gives an empty string.
            const double size = static_cast<double>(text.size());
            double from = std::max(0.0, std::min(size, index(0, 0)));
            double to = key == "substr" ? from + index(1, size) : index(1, size);
            to = std::max(0.0, std::min(size, to));
            if (from > to && key == "substring")
                std::swap(from, to);
            *result = SAvmValue::String(to > from ? text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))
                                                  : std::string());
        } else {
            *result = SAvmValue::Unknown();
        }
        result->bClock = object.bClock;
        return kEnd;
    }
    if (object.kind == SAvmValue::kUndefined || object.kind == SAvmValue::kNull)
        return kEnd;
    *result = found ? SAvmValue() : Unset(method);
    return kEnd;
}

// Makes what new gives. The machine's own classes are made by name; a class of the script's gets a
// plain object, linked to the prototype, on which its constructor then runs. What cannot be made
// stays unknown, so that a later call on it that could change the sound stops the script.
CAvm1Machine::Flow CAvm1Machine::Construct(SFrame& frame, const SAvmValue& constructor, const std::string& name,
                                           const std::vector<SAvmValue>& args, SAvmValue* result)
{
    *result = SAvmValue::Unknown();
    const std::string key = NameKey(name, 0);
    // A constructor that is an object takes precedence over the name, so a script's own class
    // called Sound runs as the script wrote it. The built-in Sound is an object too; it is
    // recognised further down and sent back here without its constructor.
    if (key == "sound" && constructor.kind != SAvmValue::kObject) {
        const SAvmValue target = args.empty() ? SAvmValue() : TargetOf(frame, args[0]);
        if (!target.Known())
            return kEnd;  // its calls stop the script: the group is not known
        const unsigned ref = NewObject(SAvmObject::kSound);
        if (ref == 0)
            return kStop;
        // A Sound made without a target, or with one that is no timeline, speaks for group 0.
        m_heap.Object(ref).nGroup = target.kind == SAvmValue::kTimeline ? target.nRef : 0;
        *result = SAvmValue::Ref(SAvmValue::kObject, ref);
        return kEnd;
    }
    if ((key == "object" || key == "array") && constructor.kind != SAvmValue::kObject) {
        const unsigned ref = NewObject(SAvmObject::kPlain);
        if (ref == 0)
            return kStop;
        if (key == "array") {
            // One number alone is a length: new Array(5) has length 5 and no members, while new
            // Array(5, 6) has members 0 and 1 and length 2.
            const bool sized = args.size() == 1 && args[0].kind == SAvmValue::kNumber;
            for (size_t i = 0; !sized && i < args.size(); ++i)
                m_heap.Set(ref, std::to_string(i), args[i]);
            m_heap.Set(ref, "length", SAvmValue::Number(sized ? args[0].number : static_cast<double>(args.size())));
        }
        *result = SAvmValue::Ref(SAvmValue::kObject, ref);
        return kEnd;
    }
    if (constructor.kind != SAvmValue::kObject)
        return kEnd;
    const SAvmObject& held = m_heap.Object(constructor.nRef);
    if (held.kind == SAvmObject::kNative) {
        const int native = held.nNative;
        // The undefined constructor passed on makes the second call match by name above, so the
        // recursion goes one step and no further.
        if (native == kNativeSound || native == kNativeObject || native == kNativeArray)
            return Construct(frame, SAvmValue(), native == kNativeSound ? "Sound" : native == kNativeArray ? "Array"
                                                                                                            : "Object",
                             args, result);
        return kEnd;
    }
    if (held.kind != SAvmObject::kFunction)
        return kEnd;
    const unsigned ref = NewObject(SAvmObject::kPlain);
    if (ref == 0)
        return kStop;
    // Linked before the constructor runs, so that it can already use inherited members. If a
    // script has replaced prototype by something that is no object, the new object has no chain.
    const SAvmValue* prototype = m_heap.Find(constructor.nRef, "prototype");
    if (prototype != nullptr && prototype->kind == SAvmValue::kObject)
        m_heap.Object(ref).nProto = prototype->nRef;
    const SAvmValue object = SAvmValue::Ref(SAvmValue::kObject, ref);
    // What the constructor returns is dropped, since new gives the object it worked on.
    SAvmValue ignored;
    if (Call(constructor, object, args, &ignored) == kStop)
        return kStop;
    *result = object;
    return kEnd;
}

// Runs one script to its end or to the first point it cannot follow. The stack, reason, counts and
// clock flag start afresh; the heap, the timelines' variables and the collected names stay, as
// later scripts build on them. The host is held only for the run, so nothing that needs it may be
// called between runs.
CAvm1Machine::SRun CAvm1Machine::Run(IScriptHost& host, const std::shared_ptr<const SCheckedScript>& script,
                                     TimelineRef timeline, unsigned long* budget)
{
    m_pHost = &host;
    m_pBudget = budget;
    m_stack.clear();
    m_nDepth = 0;
    m_bClockDecided = false;
    m_nRun = 0;
    m_nLeftOut = 0;
    m_why.clear();
    SFrame frame;
    frame.script = script;
    frame.nEnd = script->nEnd;
    frame.self = Timeline(timeline);
    frame.scope = timeline;
    frame.registers.assign(kPlainRegisters, SAvmValue());
    SAvmValue result;
    const Flow flow = Execute(frame, &result);
    SRun run;
    run.nRun = m_nRun;
    run.nLeftOut = m_nLeftOut;
    // kStop travels up through each Call, so a failure deep inside a function ends up here as
    // well, with the reason that was given there.
    if (flow == kStop) {
        run.why = m_why;
        // What the rest of the script would have set is not known.
        NotFollowed(script->pBytes, script->nSize);
    } else if (script->bCut) {
        run.why = "an action record cut short";
        // Execute ended without a stop and so counted nothing as left out; the cut record is added
        // here.
        ++run.nLeftOut;
    }
    m_stack.clear();
    m_pHost = nullptr;
    return run;
}

// Runs a body's records until its end, a return or a stop. Each case either does its work or sets
// ok to false with the reason in m_why, and the test after the switch turns that into kStop.
// result is written only by a Return record, so a body that runs to its end leaves what the caller
// put there.
CAvm1Machine::Flow CAvm1Machine::Execute(SFrame& frame, SAvmValue* result)
{
    IScriptHost& host = *m_pHost;
    const SCheckedScript& script = *frame.script;
    CActionReader reader(script.pBytes, script.nSize);
    SAction action;
    frame.nPc = frame.nBegin;
    Flow flow = kEnd;
    size_t at = frame.nPc;
    const auto pop = [&]() { return Pop(frame); };
    // A value made of others: unknown when one is, and read off the clock
    // when one was.
    const auto made = [](SAvmValue value, std::initializer_list<const SAvmValue*> from) {
        // One unknown operand is enough: whatever was computed from it is thrown away here, so the
        // cases below may compute first and leave the question to this.
        for (const SAvmValue* v : from) {
            if (!v->Known())
                return SAvmValue::Unknown();
            value.bClock = value.bClock || v->bClock;
        }
        return value;
    };
    while (flow == kEnd && frame.nPc < frame.nEnd) {
        // Closes the with blocks that end at or before the next record, including those a forward
        // jump has left. It must come before the record runs, or its names would still be looked
        // up in the object.
        while (!frame.withs.empty() && frame.nPc >= frame.withs.back().second)
            frame.withs.pop_back();
        // Kept apart from nPc, which moves on below: if this record stops the script, the count of
        // records left out starts with it.
        at = frame.nPc;
        reader.Seek(at);
        if (!reader.Next(&action))
            break;
        // Tested before the record runs. The counter is shared with the functions called and,
        // through the engine, with the other scripts of the frame, so a loop that runs through
        // several functions ends as well.
        if (*m_pBudget == 0) {
            flow = Stop("action records beyond " + std::to_string(kMaxFrameRecords) + " in one frame");
            break;
        }
        --*m_pBudget;
        // From here on nPc is the byte after the record. Branch offsets count from there, and a
        // function's or a with block's body begins there; a case that jumps overwrites it.
        frame.nPc = reader.At();
        CActionData data(action);
        bool ok = true;  // false: the record stopped the script, m_why says why
        switch (action.nCode) {
        case kActionNextFrame:
        case kActionPreviousFrame:
        case kActionPlay:
        case kActionStop: {
            TimelineRef timeline;
            if (ActionTimeline(frame, &timeline) == kStop) {
                ok = false;
                break;
            }
            if (timeline == 0)
                break;
            if (action.nCode == kActionNextFrame || action.nCode == kActionPreviousFrame)
                Step(timeline, action.nCode == kActionNextFrame);
            else if (action.nCode == kActionPlay)
                host.Play(timeline);
            else
                host.Stop(timeline);
            break;
        }
        case kActionStopSounds:
            host.StopAll();
            break;
        case kActionToggleQuality:
        case kActionEndDrag:
        case kActionStrictMode:
            break;
        case kActionGotoFrame: {
            // The record counts frames from 0 while Goto expects them from 1: an operand of 4
            // becomes 5 here and index 4 again there.
            const WORD target = data.Word();
            ok = data.Ok() ? Goto(frame, SAvmValue::Number(target + 1.0), false, 0) != kStop
                           : Stop("a GotoFrame cut short") != kStop;
            break;
        }
        case kActionGotoLabel: {
            const std::string label = data.String();
            ok = data.Ok() ? Goto(frame, SAvmValue::String(label), false, 0) != kStop
                           : Stop("a GotoLabel cut short") != kStop;
            break;
        }
        case kActionGotoFrame2: {
            // The bias word is there only with flag 2 and is read before Ok is asked, so that a
            // missing one is noticed. The frame is popped only if the record is whole.
            const BYTE flags = data.Byte();
            const DWORD bias = (flags & 2) != 0 ? data.Word() : 0;
            ok = data.Ok() ? Goto(frame, pop(), (flags & 1) != 0, bias) != kStop
                           : Stop("a GotoFrame2 cut short") != kStop;
            break;
        }
        case kActionWaitForFrame:
            // A whole file is loaded: nothing is skipped.
            break;
        case kActionWaitForFrame2:
            pop();
            break;
        case kActionSetTarget:
        case kActionSetTarget2: {
            // An empty name ends tellTarget and makes the frame's own timeline the base again. A
            // target that leads nowhere leaves bTargeted set, so the actions inside do nothing
            // instead of falling on this timeline.
            const SAvmValue where = action.nCode == kActionSetTarget ? SAvmValue::String(data.String()) : pop();
            if (where.kind == SAvmValue::kString && where.text.empty()) {
                frame.bTargeted = false;
                break;
            }
            frame.bTargeted = true;
            frame.target = TargetOf(frame, where);
            break;
        }
        case kActionConstantPool: {
            // A fresh vector and not a cleared one, because functions defined earlier still hold
            // the old pool through their shared pointer.
            auto pool = std::make_shared<std::vector<std::string>>();
            const WORD count = data.Word();
            for (WORD i = 0; i < count && data.Ok(); ++i)
                pool->push_back(data.String());
            frame.pool = pool;
            ok = data.Ok() || Stop("a ConstantPool cut short") != kStop;
            break;
        }
        case kActionPush:
            // One record may push several values. Each is read whole and pushed only if the reader
            // is still good, so a value cut short does not reach the stack.
            while (ok && !data.AtEnd()) {
                SAvmValue value;
                const BYTE type = data.Byte();
                switch (type) {
                case 0: value = SAvmValue::String(data.String()); break;
                case 1: value = SAvmValue::Number(data.Float()); break;
                case 2: value = SAvmValue::Null(); break;
                case 3: break;
                case 4: {
                    const BYTE r = data.Byte();
                    if (r < frame.registers.size())
                        value = frame.registers[r];
                    break;
                }
                case 5: value = SAvmValue::Boolean(data.Byte() != 0); break;
                case 6: value = SAvmValue::Number(data.Double()); break;
                // Goes through int so that the value is signed: four bytes of FF become -1 and not
                // 4294967295.
                case 7: value = SAvmValue::Number(static_cast<int>(data.Dword())); break;
                case 8:
                case 9: {
                    const size_t index = type == 8 ? data.Byte() : data.Word();
                    // A constant the pool does not hold is undefined.
                    if (frame.pool && index < frame.pool->size())
                        value = SAvmValue::String((*frame.pool)[index]);
                    break;
                }
                default:
                    ok = Stop("a Push of a value of type " + std::to_string(type)) != kStop;
                    continue;
                }
                if (!data.Ok())
                    ok = Stop("a Push cut short") != kStop;
                else
                    ok = Push(std::move(value));
            }
            break;
        case kActionPop:
        case kActionTrace:
            pop();
            break;
        case kActionPushDuplicate: {
            // Reads the top without taking it. When this body has nothing on the stack, the copy
            // is undefined, the same as a pop would give, and not a value of the caller's.
            const SAvmValue top = m_stack.size() > frame.nStackBase ? m_stack.back() : SAvmValue();
            ok = Push(top);
            break;
        }
        case kActionStackSwap: {
            // a was on top and goes back first, which leaves b on top.
            SAvmValue a = pop();
            SAvmValue b = pop();
            ok = Push(std::move(a)) && Push(std::move(b));
            break;
        }
        case kActionStoreRegister: {
            // Copies the top of the stack and leaves it there. A register the frame does not have,
            // 4 and up in a frame script, is passed over.
            const BYTE r = data.Byte();
            if (!data.Ok())
                ok = Stop("a StoreRegister cut short") != kStop;
            else if (r < frame.registers.size())
                frame.registers[r] = m_stack.size() > frame.nStackBase ? m_stack.back() : SAvmValue();
            break;
        }
        case kActionGetVariable: {
            const SAvmValue name = pop();
            if (!name.Known()) {
                ok = Push(SAvmValue::Unknown());
                break;
            }
            const SAvmValue value = GetVariable(frame, Text(name));
            ok = m_why.empty() && Push(value);
            break;
        }
        case kActionSetVariable:
        case kActionDefineLocal: {
            // The value was pushed last, so it comes off before the name; taking them the other
            // way round would store the name under the value.
            const SAvmValue value = pop();
            const SAvmValue name = pop();
            if (!name.Known())
                break;  // which variable is not known: it may be any, but none we read yet
            ok = SetVariable(frame, Text(name), value, action.nCode == kActionDefineLocal);
            break;
        }
        case kActionDefineLocal2: {
            const SAvmValue name = pop();
            if (!name.Known() || frame.nLocals == 0)
                break;
            // A var without a value must not wipe a variable already declared in this call, nor a
            // parameter of the same name.
            if (m_heap.Find(frame.nLocals, Text(name)) == nullptr)
                ok = SetVariable(frame, Text(name), SAvmValue(), true);
            break;
        }
        case kActionDelete:
        case kActionDelete2: {
            const SAvmValue name = pop();
            // Delete has its object under the name, while Delete2 has a name alone and takes the
            // base. On a timeline this removes a variable; child clips and properties are not
            // touched.
            const SAvmValue object = action.nCode == kActionDelete ? pop() : Base(frame);
            if (object.kind == SAvmValue::kObject && name.Known())
                m_heap.Remove(object.nRef, Text(name));
            else if (object.kind == SAvmValue::kTimeline && name.Known())
                m_heap.Remove(Variables(object.nRef), Text(name));
            ok = Push(SAvmValue::Boolean(true));
            break;
        }
        case kActionGetMember: {
            const SAvmValue name = pop();
            const SAvmValue object = pop();
            if (!name.Known()) {
                ok = Push(SAvmValue::Unknown());
                break;
            }
            const SAvmValue value = GetMember(object, Text(name));
            ok = m_why.empty() && Push(value);
            break;
        }
        case kActionSetMember: {
            const SAvmValue value = pop();
            const SAvmValue name = pop();
            const SAvmValue object = pop();
            if (name.Known())
                ok = SetMember(object, Text(name), value);
            break;
        }
        case kActionGetProperty: {
            // The property's number lies on top with the target below it. The target may be a clip
            // or text, and TargetOf resolves text from the frame's own timeline.
            const SAvmValue index = pop();
            const SAvmValue target = TargetOf(frame, pop());
            if (!index.Known() || !target.Known()) {
                ok = Push(SAvmValue::Unknown());
                break;
            }
            ok = Push(target.kind == SAvmValue::kTimeline ? PropertyByIndex(target.nRef, static_cast<int>(Number(index)))
                                                          : SAvmValue());
            break;
        }
        case kActionSetProperty:
            // Visual properties: nothing a sound depends on.
            pop();
            pop();
            pop();
            break;
        case kActionCloneSprite:
            pop();
            pop();
            pop();
            Note("clips a script attaches or duplicates (attachMovie, duplicateMovieClip)");
            AnyNameNotFollowed();
            break;
        case kActionRemoveSprite:
            pop();
            break;
        case kActionStartDrag: {
            pop();
            const SAvmValue constrain = pop();
            if (!constrain.Known() || ToBoolean(constrain, m_nVersion)) {
                for (int i = 0; i < 4; ++i)
                    pop();
            }
            pop();
            break;
        }
        case kActionGetUrl: {
            data.String();
            const std::string target = data.String();
            // Only a target that begins with _level is taken as loading a movie into the player;
            // any other is passed over.
            if (target.compare(0, 6, "_level") == 0) {
                Note("movies and variables a script loads (loadMovie, loadVariables)");
                AnyNameNotFollowed();
            }
            break;
        }
        case kActionGetUrl2: {
            const BYTE flags = data.Byte();
            pop();
            const SAvmValue target = pop();
            // Flags: variables loaded, or a movie loaded into a target.
            const bool loads = (flags & 0xC0) != 0 ||
                               (target.Known() && Text(target).compare(0, 6, "_level") == 0);
            if (loads) {
                Note("movies and variables a script loads (loadMovie, loadVariables)");
                AnyNameNotFollowed();
            }
            break;
        }
        case kActionGetTime: {
            SAvmValue now = SAvmValue::Number(std::floor(host.Timer()));
            now.bClock = true;
            ok = Push(now);
            break;
        }
        case kActionRandomNumber:
            pop();
            ok = Push(SAvmValue::Unknown());
            break;
        case kActionJump:
        case kActionIf: {
            // The offset is signed: with nPc at 40 and an offset of -10 the target is 30. The sum
            // below is made in long long, because in size_t a target before the start would wrap
            // to a huge one.
            const short offset = static_cast<short>(data.Word());
            bool jump = true;
            if (action.nCode == kActionIf) {
                const SAvmValue condition = pop();
                // Either side might play or stop something the other does not, so the script ends
                // here instead of taking a guess.
                if (!condition.Known()) {
                    ok = Stop("a branch on something it cannot tell") != kStop;
                    break;
                }
                // Set before the truth is asked and kept for the rest of the run: not taking the
                // branch is as much a decision of the clock as taking it, and the gotos that
                // follow pass this on to the host.
                m_bClockDecided = m_bClockDecided || condition.bClock;
                jump = ToBoolean(Primitive(condition), m_nVersion);
            }
            if (!jump)
                break;
            const long long target = static_cast<long long>(frame.nPc) + offset;
            // The end itself is allowed and simply finishes the body. Lands turns down a target
            // inside a record, where the bytes would be read as records they are not.
            if (target < static_cast<long long>(frame.nBegin) || target > static_cast<long long>(frame.nEnd) ||
                !script.Lands(static_cast<size_t>(target))) {
                ok = Stop("a branch out of its script") != kStop;
                break;
            }
            frame.nPc = static_cast<size_t>(target);
            break;
        }
        case kActionDefineFunction:
        case kActionDefineFunction2:
            ok = DefineFunction(frame, action, action.nCode == kActionDefineFunction2) != kStop;
            break;
        case kActionReturn:
            *result = pop();
            flow = kReturn;
            break;
        case kActionCallFunction: {
            // The name lies on top, then the argument count, then the arguments. The arguments are
            // taken off even when the name is unknown, so that the stack is right for the next
            // record.
            const SAvmValue name = pop();
            std::vector<SAvmValue> args;
            if (!PopArguments(frame, &args)) {
                ok = false;
                break;
            }
            SAvmValue value;
            if (!name.Known()) {
                value = SAvmValue::Unknown();
            } else {
                const SAvmValue callee = GetVariable(frame, Text(name));
                SFrame& caller = frame;
                // A built-in gets the caller's frame, which Call could not give it: Sound with a
                // path as its argument must resolve that path from the timeline now running. A
                // script function gets the base as this, which inside tellTarget is the target.
                if (callee.kind == SAvmValue::kObject && m_heap.Object(callee.nRef).kind == SAvmObject::kNative)
                    ok = CallNative(caller, m_heap.Object(callee.nRef).nNative, args, &value) != kStop;
                else
                    ok = Call(callee, Base(frame), args, &value) != kStop;
            }
            ok = ok && Push(value);
            break;
        }
        case kActionCallMethod: {
            const SAvmValue method = pop();
            const SAvmValue object = pop();
            std::vector<SAvmValue> args;
            if (!PopArguments(frame, &args)) {
                ok = false;
                break;
            }
            // With an unknown method name the result stays unknown and the script goes on, unless
            // the object is a timeline, a Sound or unknown itself; there the call might have been
            // a play or a stop, so the script ends.
            SAvmValue value = SAvmValue::Unknown();
            if (method.Known()) {
                const std::string name = method.kind == SAvmValue::kUndefined ? std::string() : Text(method);
                ok = CallMethod(object, name, args, &value) != kStop;
            } else if (!object.Known() || object.kind == SAvmValue::kTimeline ||
                       (object.kind == SAvmValue::kObject && m_heap.Object(object.nRef).kind == SAvmObject::kSound)) {
                ok = Stop("calling a method it cannot tell") != kStop;
            }
            ok = ok && Push(value);
            break;
        }
        case kActionNewObject:
        case kActionNewMethod: {
            SAvmValue name = pop();
            SAvmValue constructor;
            if (action.nCode == kActionNewMethod) {
                const SAvmValue object = pop();
                // With an undefined name the object popped is itself the constructor, as in
                // CallMethod record's empty name.
                constructor = name.Known() && name.kind != SAvmValue::kUndefined ? GetMember(object, Text(name))
                                                                                 : object;
            } else if (name.Known()) {
                constructor = GetVariable(frame, Text(name));
            }
            std::vector<SAvmValue> args;
            if (!PopArguments(frame, &args)) {
                ok = false;
                break;
            }
            SAvmValue value = SAvmValue::Unknown();
            if (name.Known())
                ok = Construct(frame, constructor, Text(name), args, &value) != kStop;
            ok = ok && Push(value);
            break;
        }
        case kActionInitArray:
        case kActionInitObject: {
            // The count lies on top, and the element nearest it gets index 0; for an object, each
            // value lies above its name. As in PopArguments, a count beyond this body's values is
            // cut to what is there, and an array's length then says how many were taken.
            const SAvmValue countValue = pop();
            const double count = countValue.Known() ? Number(countValue) : -1;
            if (!(count >= 0)) {
                ok = Stop("an array or object of a size it cannot tell") != kStop;
                break;
            }
            const unsigned ref = NewObject(SAvmObject::kPlain);
            if (ref == 0) {
                ok = false;
                break;
            }
            const size_t n = std::min(static_cast<size_t>(std::min(count, 1e9)), m_stack.size() - frame.nStackBase);
            for (size_t i = 0; i < n && ok; ++i) {
                const SAvmValue value = pop();
                if (action.nCode == kActionInitArray) {
                    ok = m_heap.Set(ref, std::to_string(i), value);
                } else {
                    const SAvmValue name = pop();
                    if (name.Known())
                        ok = SetMember(SAvmValue::Ref(SAvmValue::kObject, ref), Text(name), value);
                }
            }
            if (action.nCode == kActionInitArray)
                m_heap.Set(ref, "length", SAvmValue::Number(static_cast<double>(n)));
            ok = ok ? Push(SAvmValue::Ref(SAvmValue::kObject, ref)) : Stop("more than " + std::to_string(kMaxMembers) +
                                                                          " variables and members") != kStop;
            break;
        }
        case kActionEnumerate:
        case kActionEnumerate2: {
            SAvmValue object = pop();
            if (action.nCode == kActionEnumerate && object.Known())
                object = GetVariable(frame, Text(object));
            if (!object.Known()) {
                ok = Stop("enumerating something it cannot tell") != kStop;
                break;
            }
            // The null goes beneath the names and marks the end: the script's loop takes one name
            // at a time until it meets the null. It is pushed for undefined as well, so that a
            // loop over nothing ends at once.
            ok = Push(SAvmValue::Null());
            const unsigned ref = object.kind == SAvmValue::kObject     ? object.nRef
                                 : object.kind == SAvmValue::kTimeline ? Variables(object.nRef)
                                                                       : 0;
            if (ref != 0) {
                for (const auto& member : m_heap.Object(ref).members) {
                    if (!ok)
                        break;
                    ok = Push(SAvmValue::String(member.first));
                }
            }
            break;
        }
        case kActionWith: {
            const WORD size = data.Word();
            const SAvmValue object = pop();
            if (!object.Known()) {
                ok = Stop("with on something it cannot tell") != kStop;
                break;
            }
            // The block is the size bytes after this record. Its end is stored with the object
            // below, and the top of the loop drops the object when nPc reaches it, so the end has
            // to be a place where a record can start.
            if (size > frame.nEnd - frame.nPc || !script.Lands(frame.nPc + size)) {
                ok = Stop("a with block out of its script") != kStop;
                break;
            }
            // Each lookup of a variable walks the open blocks, so their number is bounded, with
            // the same figure as calls.
            if (frame.withs.size() >= kMaxCallDepth) {
                ok = Stop("with blocks deeper than " + std::to_string(kMaxCallDepth)) != kStop;
                break;
            }
            frame.withs.emplace_back(object, frame.nPc + size);
            break;
        }
        case kActionTypeOf: {
            const SAvmValue value = pop();
            const char* type = "undefined";
            switch (value.kind) {
            case SAvmValue::kNumber: type = "number"; break;
            case SAvmValue::kBoolean: type = "boolean"; break;
            case SAvmValue::kString: type = "string"; break;
            case SAvmValue::kNull: type = "null"; break;
            case SAvmValue::kTimeline: type = "movieclip"; break;
            case SAvmValue::kObject: {
                const SAvmObject::Kind kind = m_heap.Object(value.nRef).kind;
                type = kind == SAvmObject::kFunction || kind == SAvmObject::kNative ? "function" : "object";
                break;
            }
            default: break;
            }
            // For an unknown value the switch left "undefined", which would be a claim; made
            // replaces it by unknown.
            ok = Push(made(SAvmValue::String(type), {&value}));
            break;
        }
        case kActionTargetPath: {
            const SAvmValue value = pop();
            ok = Push(value.kind == SAvmValue::kTimeline ? SAvmValue::String(DotPath(host, value.nRef))
                                                         : made(SAvmValue(), {&value}));
            break;
        }
        case kActionInstanceOf:
        case kActionCastOp: {
            // CastOp pops the object first, InstanceOf the constructor.
            SAvmValue constructor = pop();
            SAvmValue object = pop();
            if (action.nCode == kActionCastOp)
                std::swap(constructor, object);
            if (!constructor.Known() || !object.Known()) {
                ok = Push(SAvmValue::Unknown());
                break;
            }
            bool is = false;
            const SAvmValue prototype = GetMember(constructor, "prototype");
            if (object.kind == SAvmValue::kObject && prototype.kind == SAvmValue::kObject) {
                // Starts at the object's own link and climbs until it meets the constructor's
                // prototype. The count of 64 ends a chain that a script has made to loop. CastOp
                // gives the object back on a match and null otherwise.
                unsigned proto = m_heap.Object(object.nRef).nProto;
                for (int i = 0; i < 64 && proto != 0 && !is; ++i) {
                    is = proto == prototype.nRef;
                    proto = m_heap.Object(proto).nProto;
                }
            }
            ok = Push(action.nCode == kActionInstanceOf ? SAvmValue::Boolean(is) : is ? object : SAvmValue::Null());
            break;
        }
        case kActionImplementsOp: {
            pop();
            std::vector<SAvmValue> interfaces;
            ok = PopArguments(frame, &interfaces);
            break;
        }
        case kActionExtends: {
            const SAvmValue super = pop();
            const SAvmValue sub = pop();
            if (sub.kind != SAvmValue::kObject || super.kind != SAvmValue::kObject)
                break;
            // The subclass gets a fresh prototype linked to the superclass's and not that one
            // itself, so methods added to the subclass do not show up in the superclass. No
            // constructor runs here.
            const unsigned prototype = NewObject(SAvmObject::kPlain);
            if (prototype == 0) {
                ok = false;
                break;
            }
            const SAvmValue superPrototype = GetMember(super, "prototype");
            if (superPrototype.kind == SAvmValue::kObject)
                m_heap.Object(prototype).nProto = superPrototype.nRef;
            m_heap.Set(prototype, "constructor", super);
            ok = SetMember(sub, "prototype", SAvmValue::Ref(SAvmValue::kObject, prototype));
            break;
        }
        case kActionNot: {
            const SAvmValue value = pop();
            const bool truth = ToBoolean(Primitive(value), m_nVersion);
            // Scripts before SWF 5 have no booleans, so there the answer is the number 1 or 0.
            ok = Push(made(m_nVersion < 5 ? SAvmValue::Number(truth ? 0 : 1) : SAvmValue::Boolean(!truth), {&value}));
            break;
        }
        case kActionToInteger:
        case kActionToNumber:
        case kActionIncrement:
        case kActionDecrement: {
            const SAvmValue value = pop();
            // Computed for an unknown as well, where the number means nothing and made discards
            // it. ToInteger cuts towards zero, so -2.7 gives -2.
            double x = Number(value);
            if (action.nCode == kActionToInteger)
                x = std::trunc(x);
            else if (action.nCode == kActionIncrement)
                x += 1;
            else if (action.nCode == kActionDecrement)
                x -= 1;
            ok = Push(made(SAvmValue::Number(x), {&value}));
            break;
        }
        case kActionToString: {
            const SAvmValue value = pop();
            ok = Push(made(SAvmValue::String(Text(value)), {&value}));
            break;
        }
        case kActionStringLength:
        case kActionMBStringLength: {
            const SAvmValue value = pop();
            ok = Push(made(SAvmValue::Number(static_cast<double>(Text(value).size())), {&value}));
            break;
        }
        case kActionCharToAscii:
        case kActionMBCharToAscii: {
            const SAvmValue value = pop();
            const std::string text = Text(value);
            ok = Push(made(SAvmValue::Number(text.empty() ? 0 : static_cast<unsigned char>(text[0])), {&value}));
            break;
        }
        case kActionAsciiToChar:
        case kActionMBAsciiToChar: {
            const SAvmValue value = pop();
            // Only the low eight bits are kept: 321 gives 65, the letter A.
            const int code = ToInt32(Number(value)) & 0xFF;
            ok = Push(made(SAvmValue::String(std::string(1, static_cast<char>(code))), {&value}));
            break;
        }
        case kActionStringExtract:
        case kActionMBStringExtract: {
            const SAvmValue count = pop();
            const SAvmValue index = pop();
            const SAvmValue text = pop();
            const std::string whole = Text(text);
            // Counted from 1; out of range gives what lies within.
            const double from = std::max(0.0, Number(index) - 1);
            // For "abcdef" with index 2 and count 3, from is 1 and the part is "bcd". A count that
            // is negative or no number takes the rest of the text.
            const double size = Number(count);
            std::string part;
            if (from < whole.size() && !std::isnan(from))
                part = whole.substr(static_cast<size_t>(from),
                                    size < 0 || std::isnan(size) ? std::string::npos : static_cast<size_t>(size));
            ok = Push(made(SAvmValue::String(part), {&count, &index, &text}));
            break;
        }
        default: {
            // The operators of two values.
            const bool binary = (action.nCode >= kActionAdd && action.nCode <= kActionStringEquals) ||
                                action.nCode == kActionStringAdd || action.nCode == kActionStringLess ||
                                action.nCode == kActionModulo || action.nCode == kActionAdd2 ||
                                action.nCode == kActionLess2 || action.nCode == kActionEquals2 ||
                                (action.nCode >= kActionBitAnd && action.nCode <= kActionStringGreater);
            // A code that neither a case above nor these ranges take ends the script under its
            // name. Going on would need its effect on the stack, which is not known.
            if (!binary) {
                ok = Stop(Describe(action)) != kStop;
                break;
            }
            // The right operand was pushed last: for 7 - 2, b is 2 and a is 7. x and y are worked
            // out for each operator, though the text ones do not use them. pa and pb have a
            // timeline's path in place of the timeline; strict equality needs a and b as they are.
            const SAvmValue b = pop();
            const SAvmValue a = pop();
            const SAvmValue pa = Primitive(a);
            const SAvmValue pb = Primitive(b);
            const double x = ToNumber(pa, m_nVersion);
            const double y = ToNumber(pb, m_nVersion);
            SAvmValue value;
            switch (action.nCode) {
            case kActionAdd: value = SAvmValue::Number(x + y); break;
            case kActionSubtract: value = SAvmValue::Number(x - y); break;
            case kActionMultiply: value = SAvmValue::Number(x * y); break;
            case kActionDivide: value = SAvmValue::Number(x / y); break;
            case kActionModulo: value = SAvmValue::Number(std::fmod(x, y)); break;
            case kActionEquals: value = SAvmValue::Boolean(x == y); break;
            case kActionLess: value = SAvmValue::Boolean(x < y); break;
            case kActionAnd:
                value = SAvmValue::Boolean(ToBoolean(pa, m_nVersion) && ToBoolean(pb, m_nVersion));
                break;
            case kActionOr: value = SAvmValue::Boolean(ToBoolean(pa, m_nVersion) || ToBoolean(pb, m_nVersion)); break;
            case kActionStringEquals: value = SAvmValue::Boolean(Text(a) == Text(b)); break;
            case kActionStringLess: value = SAvmValue::Boolean(Text(a) < Text(b)); break;
            case kActionStringGreater: value = SAvmValue::Boolean(Text(a) > Text(b)); break;
            case kActionStringAdd: value = SAvmValue::String(Text(a) + Text(b)); break;
            case kActionAdd2:
                // One string is enough to make this a join: 1 + "2" gives "12", while 1 + 2 gives
                // 3. A timeline joins too, since pa or pb is then its path.
                value = pa.kind == SAvmValue::kString || pb.kind == SAvmValue::kString
                            ? SAvmValue::String(Text(a) + Text(b))
                            : SAvmValue::Number(x + y);
                break;
            case kActionLess2:
            case kActionGreater: {
                // Less gives a negative answer when the two cannot be ordered, which becomes
                // undefined and not false. Greater is the same question with the sides swapped.
                const int less = action.nCode == kActionLess2 ? Less(pa, pb, m_nVersion) : Less(pb, pa, m_nVersion);
                value = less < 0 ? SAvmValue() : SAvmValue::Boolean(less == 1);
                break;
            }
            case kActionEquals2:
                // With a timeline on either side the values are compared as they are, so a clip
                // does not equal a string that spells its path.
                value = SAvmValue::Boolean(a.kind == SAvmValue::kTimeline || b.kind == SAvmValue::kTimeline
                                               ? StrictEquals(a, b)
                                               : LooseEquals(pa, pb, m_nVersion));
                break;
            case kActionStrictEquals: value = SAvmValue::Boolean(StrictEquals(a, b)); break;
            case kActionBitAnd: value = SAvmValue::Number(ToInt32(x) & ToInt32(y)); break;
            case kActionBitOr: value = SAvmValue::Number(ToInt32(x) | ToInt32(y)); break;
            case kActionBitXor: value = SAvmValue::Number(ToInt32(x) ^ ToInt32(y)); break;
            case kActionBitLShift:
                // Only the low five bits of the count matter, so a shift by 33 shifts by 1. The
                // shift is made on an unsigned value, as shifting a negative int left was
                // undefined before C++20, and then read as signed again.
                value = SAvmValue::Number(static_cast<int>(static_cast<unsigned>(ToInt32(x)) << (ToInt32(y) & 31)));
                break;
            case kActionBitRShift: value = SAvmValue::Number(ToInt32(x) >> (ToInt32(y) & 31)); break;
            case kActionBitURShift:
                // Made unsigned so that zeros come in from the left: -1 shifted by 28 gives 15,
                // where the signed shift above gives -1.
                value = SAvmValue::Number(static_cast<unsigned>(ToInt32(x)) >> (ToInt32(y) & 31));
                break;
            default: break;
            }
            // Unknown strict equality of a known value with itself is still
            // unknown: nothing made of an unknown is known.
            ok = Push(made(value, {&a, &b}));
            break;
        }
        }
        // m_why is asked as well, because a helper that returns a value and not a Flow can tell of
        // a stop in no other way. A record that stops the script is not counted as run.
        if (!ok || !m_why.empty()) {
            flow = kStop;
            break;
        }
        ++m_nRun;
    }
    // Each body on the way out adds its own rest: a stop inside a function counts the function's
    // records from the failing one, and then the caller's from the call on.
    if (flow == kStop)
        m_nLeftOut += CountRecords(script, at, frame.nEnd);
    return flow;
}
