// What the machine follows, and where it stops:
// - Push (every constant type, registers, the constant pool), Pop, Trace,
//   StoreRegister (the four registers of a frame script), ConstantPool.
// - Variables by plain name on the script's own timeline (GetVariable,
//   SetVariable, DefineLocal, DefineLocal2), and members of "this",
//   "_root" and "_level0" (GetMember, SetMember). A read of a variable never
//   set stops the script: it may be the viewer's (_xmouse) or a global's.
// - new Sound() and new Sound(timeline); attachSound, start, stop and
//   setVolume on a Sound object; stopAllSounds() and StopSounds.
// - Stop, Play, GotoFrame, GotoLabel, NextFrame, PreviousFrame, GotoFrame2
//   with a number (frame 1 is 1) or a label, and the same as methods of
//   "this"; WaitForFrame and WaitForFrame2 find every frame loaded.
// Anything else stops the script where it stands.
#include "frame_script.h"

#include "action_reader.h"
#include "movie_model.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Bounds on what a script may hold: values on the stack, and the length of
// a string kept (labels and linkage names are far shorter).
constexpr size_t kMaxStack = 4096;
// Checked when a value is pushed, so a longer string may sit in the constant pool until a script
// uses it.
constexpr size_t kMaxString = 1024;
constexpr BYTE kRegisters = 4;
// Variables of all timelines, and Sound objects, kept at most.
constexpr size_t kMaxVariables = 65536;
constexpr size_t kMaxSoundObjects = 65536;

// A value on the machine's stack, in its registers or in a variable.
struct SScriptValue {
    enum Kind : BYTE { kUndefined, kNull, kBoolean, kNumber, kString, kSound, kTimeline };
    Kind kind = kUndefined;
    double number = 0;  // kNumber, kBoolean (0 or 1)
    std::string text;   // kString
    // Refs of the two kinds are numbered apart, so nRef means nothing until kind has been looked
    // at.
    unsigned nRef = 0;  // kSound: the engine's Sound object; kTimeline: the host's timeline
};

// A Sound object: the group it speaks for and the sound attached to it.
struct SSoundObject {
    // The ref of the timeline given to new Sound, or 0 when none was given; it goes to the host
    // with each start, stop and volume change.
    unsigned nGroup = 0;
    std::string sound;  // empty: none attached
};

// What lasts from script to script: the timelines' variables and the
// Sound objects.
class CFrameScripts final : public IScriptEngine {
public:
    // This engine acts only when a script runs; frame starts, first visits and placements change
    // nothing in it.
    void BeginFrame() override {}
    void FirstReached(IScriptHost&, DWORD) override {}
    void RunScript(IScriptHost& host, TimelineRef timeline, DWORD script) override;
    void Placed(IScriptHost&, TimelineRef, const STimelineEvent&) override {}
    const SScriptCounts& Counts() const override { return m_counts; }

    explicit CFrameScripts(const SMovieModel& model) : m_model(model) {}
    // Null for a variable never set; false when a new one would pass the
    // bound.
    const SScriptValue* Variable(TimelineRef timeline, const std::string& name)
    {
        // Looks without creating an entry. The pointer goes into the map and stays good while
        // other variables are added, but a later SetVariable of the same name changes the value
        // behind it.
        const auto found = m_variables.find(timeline);
        if (found == m_variables.end())
            return nullptr;
        const auto value = found->second.find(name);
        return value != found->second.end() ? &value->second : nullptr;
    }
    bool SetVariable(TimelineRef timeline, const std::string& name, const SScriptValue& value)
    {
        std::map<std::string, SScriptValue>& variables = m_variables[timeline];
        const auto found = variables.find(name);
        if (found != variables.end()) {
            found->second = value;
            return true;
        }
        // The count runs over all timelines together. Overwriting has returned above, so at the
        // bound a script can still change the variables it has, only not add one.
        if (m_nVariables >= kMaxVariables)
            return false;
        ++m_nVariables;
        variables.emplace(name, value);
        return true;
    }
    // A new Sound object's ref, 0 when no more can be made.
    unsigned NewSound(unsigned group)
    {
        if (m_sounds.size() >= kMaxSoundObjects)
            return 0;
        m_sounds.push_back(SSoundObject{group, std::string()});
        // The size after the push is the ref, so the first object is 1 and 0 stays free to mean
        // failure.
        return static_cast<unsigned>(m_sounds.size());
    }
    // Takes a ref that NewSound gave, and never 0, which would index before the start. The
    // reference is good only until the next NewSound, as the vector may move its objects when it
    // grows.
    SSoundObject& Sound(unsigned ref) { return m_sounds[ref - 1]; }

private:
    // Held by reference, so the model has to outlive the engine.
    const SMovieModel& m_model;
    std::map<TimelineRef, std::map<std::string, SScriptValue>> m_variables;
    size_t m_nVariables = 0;
    std::vector<SSoundObject> m_sounds;
    SScriptCounts m_counts;
};

// Gives readable names to some of the actions the machine does not follow. Null sends Run to Hex,
// so an action missing here is still reported, as its code.
const char* ActionName(BYTE code)
{
    switch (code) {
    case 0x99: return "Jump (a branch)";
    case 0x9D: return "If (a branch)";
    case 0x9B: return "DefineFunction (a function of its own)";
    case 0x8E: return "DefineFunction2 (a function of its own)";
    case 0x8B: return "SetTarget";
    case 0x20: return "SetTarget2";
    case 0x94: return "With";
    case 0x53: return "NewMethod";
    case 0x22: return "GetProperty";
    case 0x23: return "SetProperty";
    case 0x34: return "GetTime";
    case 0x30: return "RandomNumber";
    default: return nullptr;
    }
}

std::string Hex(BYTE code)
{
    const char digits[] = "0123456789ABCDEF";
    // The high four bits give the first digit and the low four the second: 0x4E becomes "action
    // 0x4E".
    return std::string("action 0x") + digits[code >> 4] + digits[code & 15];
}

// Dots, colons and slashes mark a path to another timeline, which this machine does not walk, so
// such names are refused instead of being looked up on the script's own timeline.
bool IsPlainName(const std::string& name)
{
    return name.find_first_of(".:/") == std::string::npos && !name.empty();
}

// A number the value stands for: numbers, booleans and strings that are
// wholly a number.
bool ToNumber(const SScriptValue& value, double* number)
{
    switch (value.kind) {
    case SScriptValue::kNumber:
    case SScriptValue::kBoolean:
        *number = value.number;
        return true;
    case SScriptValue::kString: {
        // strtod would take an empty string as 0 with nothing left over, so it is refused first.
        if (value.text.empty())
            return false;
        char* end = nullptr;
        *number = std::strtod(value.text.c_str(), &end);
        // The whole text has to be used up: "12" is a number, "12abc" is not. On false the output
        // may already have been written, so callers must not use it then.
        return end != nullptr && *end == '\0';
    }
    default:
        return false;
    }
}

// Runs the actions of one script against the host. Stack, constant pool and registers live in the
// machine and start empty for each script, while variables and Sound objects live in the engine
// and last. After a false from Run the stack may be half used, so no further action should be run
// on it.
class CMachine {
public:
    CMachine(CFrameScripts& engine, IScriptHost& host, TimelineRef own) : m_engine(engine), m_host(host), m_own(own) {}
    // Runs one record; false when the script stops there, with m_why said.
    bool Run(const SAction& action);
    std::string m_why;

private:
    // Always returns false, so a caller can report and leave in one statement, or write "done ||
    // Stop(...)" to give the reason only on failure.
    bool Stop(const std::string& why)
    {
        m_why = why;
        return false;
    }
    SScriptValue Pop();
    bool Push(SScriptValue value);
    bool PushRecords(const SAction& action);
    bool Name(std::string* name);
    bool Arguments(std::vector<SScriptValue>* args);
    bool GetVariable();
    bool Goto(const SScriptValue& where, bool play, DWORD bias);
    bool NewObject();
    bool CallMethod();
    bool CallSound(unsigned sound, const std::string& method, const std::vector<SScriptValue>& args);
    bool CallTimeline(const std::string& method, const std::vector<SScriptValue>& args);
    bool CallFunction();

    CFrameScripts& m_engine;
    IScriptHost& m_host;
    // Play, stop and goto calls go to this timeline alone; other timelines are reached only
    // through their variables and as the target of a Sound.
    const TimelineRef m_own;
    std::vector<SScriptValue> m_stack;
    std::vector<std::string> m_pool;
    SScriptValue m_registers[kRegisters];
};

SScriptValue CMachine::Pop()
{
    // An empty stack gives undefined, as a player's does.
    if (m_stack.empty())
        return SScriptValue();
    SScriptValue value = std::move(m_stack.back());
    m_stack.pop_back();
    return value;
}

bool CMachine::Push(SScriptValue value)
{
    // Both bounds are checked before anything is stored, so a refused value leaves the stack as it
    // was.
    if (m_stack.size() >= kMaxStack)
        return Stop("a stack deeper than 4096 values");
    if (value.kind == SScriptValue::kString && value.text.size() > kMaxString)
        return Stop("a string longer than 1024 bytes");
    m_stack.push_back(std::move(value));
    return true;
}

bool CMachine::PushRecords(const SAction& action)
{
    CActionData data(action);
    // One Push record may hold many values, each a type byte followed by its data, and they go on
    // the stack in the order they stand.
    while (!data.AtEnd()) {
        SScriptValue value;
        const BYTE type = data.Byte();
        switch (type) {
        case 0:
            value.kind = SScriptValue::kString;
            value.text = data.String();
            break;
        case 1:
            value.kind = SScriptValue::kNumber;
            value.number = data.Float();
            break;
        case 2:
            value.kind = SScriptValue::kNull;
            break;
        case 3:
            // Undefined has no data after its type byte, and value starts out undefined.
            break;
        case 4: {
            const BYTE r = data.Byte();
            // A register above the four gives undefined and does not stop the script, just as
            // StoreRegister ignores a write to one.
            if (r < kRegisters)
                value = m_registers[r];
            break;
        }
        case 5:
            value.kind = SScriptValue::kBoolean;
            value.number = data.Byte() != 0 ? 1 : 0;
            break;
        case 6:
            value.kind = SScriptValue::kNumber;
            value.number = data.Double();
            break;
        case 7:
            value.kind = SScriptValue::kNumber;
            // The four bytes are a signed integer, so 0xFFFFFFFF is pushed as -1 and not as
            // 4294967295.
            value.number = static_cast<int>(data.Dword());
            break;
        case 8:
        case 9: {
            // Type 8 holds its index in one byte and type 9 in two; reading the wrong width would
            // shift every value after it in the record.
            const size_t index = type == 8 ? data.Byte() : data.Word();
            // A constant the pool does not hold is undefined.
            if (index < m_pool.size()) {
                value.kind = SScriptValue::kString;
                value.text = m_pool[index];
            }
            break;
        }
        default:
            return Stop("a Push of a value of type " + std::to_string(type));
        }
        // Checked before the push, so a value read past the end of the record never reaches the
        // stack.
        if (!data.Ok())
            return Stop("a Push cut short");
        if (!Push(std::move(value)))
            return false;
    }
    return true;
}

bool CMachine::Name(std::string* name)
{
    const SScriptValue value = Pop();
    if (value.kind != SScriptValue::kString)
        return Stop("a name that is not a string");
    // The text is put in the reason, so the report shows which path the script used.
    if (!IsPlainName(value.text))
        return Stop("the path " + value.text);
    *name = value.text;
    return true;
}

// The argument count, then the arguments, the first nearest the top.
bool CMachine::Arguments(std::vector<SScriptValue>* args)
{
    double count;
    // The count is popped before the stack's size is read, so the size covers only what lies below
    // it. A count larger than that is refused here, as Pop would otherwise fill the missing
    // arguments with undefined.
    if (!ToNumber(Pop(), &count) || count < 0 || count > static_cast<double>(m_stack.size()))
        return Stop("a call with an argument count it cannot tell");
    // With b, a and 2 pushed in that order, the 2 is the count and args becomes a, b. A fraction
    // in the count is dropped.
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        args->push_back(Pop());
    return true;
}

bool CMachine::GetVariable()
{
    std::string name;
    if (!Name(&name))
        return false;
    SScriptValue value;
    // These names are answered before the variables are searched, so a variable stored under one
    // of them is not seen here.
    if (name == "this" || name == "_root" || name == "_level0") {
        value.kind = SScriptValue::kTimeline;
        value.nRef = name == "this" ? m_own : m_host.MainTimeline();
    } else {
        const SScriptValue* found = m_engine.Variable(m_own, name);
        // A variable declared without a value is found and reads as undefined; only one never set
        // ends the script.
        if (found == nullptr)
            return Stop("reading " + name);
        value = *found;
    }
    return Push(std::move(value));
}

bool CMachine::Goto(const SScriptValue& where, bool play, DWORD bias)
{
    double number;
    // Numbers are tried before labels, so the string "5" goes to frame 5 even if a label has that
    // name.
    if (ToNumber(where, &number)) {
        // Frame numbers here count from 1; one below 1 goes to frame 1.
        const double frame = std::floor(number) - 1 + bias;
        // Written as a negation so that NaN, for which every comparison is false, also lands on
        // frame 0. The host counts frames from 0: 5 with a bias of 10 gives 14, and 0.5 gives -1
        // and so frame 0.
        if (!(frame >= 0))
            m_host.GotoFrame(m_own, 0, play, false);
        else
            m_host.GotoFrame(m_own, frame > 0xFFFFFFFE ? 0xFFFFFFFF : static_cast<DWORD>(frame), play, false);
        return true;
    }
    if (where.kind != SScriptValue::kString)
        return Stop("a goto to a frame it cannot tell");
    if (!IsPlainName(where.text))
        return Stop("a goto to " + where.text);
    // A label takes no bias; only frame numbers are shifted by it.
    m_host.GotoLabel(m_own, where.text, play, false);
    return true;
}

bool CMachine::NewObject()
{
    // The class name lies on top, then the argument count, then the arguments, so it has to be
    // popped before Arguments runs.
    const SScriptValue name = Pop();
    std::vector<SScriptValue> args;
    if (!Arguments(&args))
        return false;
    if (name.kind != SScriptValue::kString || name.text != "Sound")
        return Stop("new " + (name.kind == SScriptValue::kString ? name.text : std::string("object")));
    // Stays 0 when the target is left out, undefined or null, so all such Sound objects share
    // group 0.
    unsigned timeline = 0;
    if (!args.empty() && args[0].kind == SScriptValue::kTimeline)
        timeline = args[0].nRef;
    else if (!args.empty() && args[0].kind != SScriptValue::kUndefined && args[0].kind != SScriptValue::kNull)
        return Stop("new Sound with a target it cannot tell");
    SScriptValue sound;
    sound.kind = SScriptValue::kSound;
    sound.nRef = m_engine.NewSound(timeline);
    if (sound.nRef == 0)
        return Stop("more Sound objects than it keeps");
    return Push(std::move(sound));
}

bool CMachine::CallSound(unsigned sound, const std::string& method, const std::vector<SScriptValue>& args)
{
    // The defaults of start: an offset of 0 seconds and one loop. The loop below overwrites only
    // those that were passed.
    double numbers[2] = {0, 1};
    if (method == "attachSound") {
        if (args.empty() || args[0].kind != SScriptValue::kString)
            return Stop("attachSound of a name it cannot tell");
        // Asked before the name is stored, so a Sound object holds either no sound or one the host
        // knows.
        if (!m_host.HasSound(args[0].text))
            return Stop("attachSound(\"" + args[0].text + "\"), a name no sound is exported under");
        m_engine.Sound(sound).sound = args[0].text;
        return true;
    }
    if (method == "start" || method == "setVolume") {
        // At most two arguments are converted and later ones are ignored. A second argument to
        // setVolume goes unused, but still has to be a number.
        for (size_t i = 0; i < args.size() && i < 2; ++i) {
            if (!ToNumber(args[i], &numbers[i]))
                return Stop(method + " with an argument it cannot tell");
        }
        const SSoundObject& object = m_engine.Sound(sound);
        if (method == "start") {
            SScriptStart start;
            start.secondOffset = numbers[0];
            start.loops = args.size() >= 2 ? numbers[1] : 1;
            // A Sound with no sound attached plays nothing.
            if (!object.sound.empty())
                m_host.StartSound(object.sound, object.nGroup, start);
        } else if (args.empty()) {
            return Stop("setVolume without a level");
        } else {
            m_host.SetVolume(object.nGroup, numbers[0]);
        }
        return true;
    }
    if (method == "stop") {
        // The group decides what is stopped, not the sound attached to this object; a name passed
        // to stop narrows it to that sound.
        const unsigned group = m_engine.Sound(sound).nGroup;
        if (args.empty())
            return m_host.StopSounds(group, nullptr) || Stop("stop()");
        if (args[0].kind != SScriptValue::kString)
            return Stop("stop of a name it cannot tell");
        if (!m_host.StopSounds(group, &args[0].text))
            return Stop("stop(\"" + args[0].text + "\"), a name no sound is exported under");
        return true;
    }
    return Stop("Sound." + method);
}

// The script's own timeline is the one acted on. CallMethod lets only that one through, so the
// object is not passed in.
bool CMachine::CallTimeline(const std::string& method, const std::vector<SScriptValue>& args)
{
    if (method == "play")
        m_host.Play(m_own);
    else if (method == "stop")
        m_host.Stop(m_own);
    else if (method == "nextFrame")
        m_host.NextFrame(m_own);
    else if (method == "prevFrame")
        m_host.PreviousFrame(m_own);
    else if ((method == "gotoAndPlay" || method == "gotoAndStop") && !args.empty())
        return Goto(args[0], method == "gotoAndPlay", 0);
    else
        return Stop("calling " + method);
    return true;
}

bool CMachine::CallMethod()
{
    // The stack holds, from the top, the method's name, the object, the argument count and the
    // arguments; any other order of pops would mix them up.
    const SScriptValue method = Pop();
    const SScriptValue object = Pop();
    std::vector<SScriptValue> args;
    if (!Arguments(&args))
        return false;
    if (method.kind != SScriptValue::kString)
        return Stop("calling a method it cannot tell");
    bool called;
    if (object.kind == SScriptValue::kSound)
        called = CallSound(object.nRef, method.text, args);
    else if (object.kind == SScriptValue::kTimeline && object.nRef == m_own)
        called = CallTimeline(method.text, args);
    else
        return Stop("calling " + method.text);
    // Every call leaves one result, undefined here, because the script will pop or use it. After a
    // failed call nothing is pushed, so the reason already set is kept.
    return called && Push(SScriptValue());
}

bool CMachine::CallFunction()
{
    const SScriptValue name = Pop();
    std::vector<SScriptValue> args;
    if (!Arguments(&args))
        return false;
    if (name.kind != SScriptValue::kString || name.text != "stopAllSounds")
        return Stop("calling " + (name.kind == SScriptValue::kString ? name.text : std::string("a function")));
    // The arguments have been popped by now even though they are unused, which keeps the stack
    // level for the actions that follow.
    m_host.StopAll();
    return Push(SScriptValue());
}

bool CMachine::Run(const SAction& action)
{
    // Reads the record's data in order from its start, so each case has to take its fields in the
    // order they are stored.
    CActionData data(action);
    switch (action.nCode) {
    case kActionNextFrame:
        m_host.NextFrame(m_own);
        return true;
    case kActionPreviousFrame:
        m_host.PreviousFrame(m_own);
        return true;
    case kActionPlay:
        m_host.Play(m_own);
        return true;
    case kActionStop:
        m_host.Stop(m_own);
        return true;
    case kActionStopSounds:
        m_host.StopAll();
        return true;
    case kActionGotoFrame:
        // The record counts frames from 0 as the host does, so the number goes through as it is,
        // while Goto takes 1 off.
        m_host.GotoFrame(m_own, data.Word(), false, false);
        return data.Ok() || Stop("a GotoFrame cut short");
    case kActionGotoLabel: {
        const std::string label = data.String();
        if (!data.Ok())
            return Stop("a GotoLabel cut short");
        m_host.GotoLabel(m_own, label, false, false);
        return true;
    }
    case kActionGotoFrame2: {
        const BYTE flags = data.Byte();
        // The bias word is in the record only when the second flag bit is set; without it the bias
        // is 0.
        const DWORD bias = (flags & 2) != 0 ? data.Word() : 0;
        if (!data.Ok())
            return Stop("a GotoFrame2 cut short");
        return Goto(Pop(), (flags & 1) != 0, bias);
    }
    case kActionWaitForFrame:
        // A whole file is loaded: nothing is skipped.
        return true;
    case kActionWaitForFrame2:
        // The frame number was pushed for this action, so it is taken off even though nothing
        // waits for it.
        Pop();
        return true;
    case kActionConstantPool: {
        // A new pool replaces the old one whole; index 0 then means the first string of the newest
        // pool.
        m_pool.clear();
        const WORD count = data.Word();
        // The count comes from the file, so the loop also ends once the data runs out and does not
        // add empty strings up to it.
        for (WORD i = 0; i < count && data.Ok(); ++i)
            m_pool.push_back(data.String());
        return data.Ok() || Stop("a ConstantPool cut short");
    }
    case kActionPush:
        return PushRecords(action);
    case kActionPop:
    case kActionTrace:  // only a debugger shows it
        Pop();
        return true;
    case kActionStoreRegister: {
        const BYTE r = data.Byte();
        if (!data.Ok())
            return Stop("a StoreRegister cut short");
        // Copies the top value and leaves it on the stack, as the script may go on using it. With
        // an empty stack the register becomes undefined.
        if (r < kRegisters)
            m_registers[r] = m_stack.empty() ? SScriptValue() : m_stack.back();
        return true;
    }
    case kActionGetVariable:
        return GetVariable();
    case kActionSetVariable:
    case kActionDefineLocal: {
        // The value was pushed after the name and so comes off first. Both actions write to the
        // timeline, since no function runs here that could have locals of its own.
        SScriptValue value = Pop();
        std::string name;
        if (!Name(&name))
            return false;
        return m_engine.SetVariable(m_own, name, value) || Stop("more variables than it keeps");
    }
    case kActionDefineLocal2: {
        std::string name;
        if (!Name(&name))
            return false;
        // Declaring a name again keeps its value. Variables outlast the script, so a frame played
        // twice does not reset them to undefined.
        if (m_engine.Variable(m_own, name) != nullptr)
            return true;
        return m_engine.SetVariable(m_own, name, SScriptValue()) || Stop("more variables than it keeps");
    }
    case kActionGetMember: {
        const SScriptValue name = Pop();
        const SScriptValue object = Pop();
        if (object.kind != SScriptValue::kTimeline || name.kind != SScriptValue::kString)
            return Stop(name.kind == SScriptValue::kString ? "reading the member " + name.text : "reading a member");
        // Looks on the timeline named by the object, so "_root.volume" in a clip finds what a
        // script of the main timeline set earlier.
        const SScriptValue* found = m_engine.Variable(object.nRef, name.text);
        if (found == nullptr)
            return Stop("reading " + name.text);
        return Push(*found);
    }
    case kActionSetMember: {
        // Value, name and object come off in the reverse of the order they were pushed.
        SScriptValue value = Pop();
        const SScriptValue name = Pop();
        const SScriptValue object = Pop();
        if (object.kind != SScriptValue::kTimeline || name.kind != SScriptValue::kString)
            return Stop(name.kind == SScriptValue::kString ? "setting the member " + name.text : "setting a member");
        return m_engine.SetVariable(object.nRef, name.text, value) || Stop("more variables than it keeps");
    }
    case kActionNewObject:
        return NewObject();
    case kActionCallMethod:
        return CallMethod();
    case kActionCallFunction:
        return CallFunction();
    default: {
        const char* name = ActionName(action.nCode);
        return Stop(name != nullptr ? name : Hex(action.nCode));
    }
    }
}

}  // namespace

void CFrameScripts::RunScript(IScriptHost& host, TimelineRef timeline, DWORD script)
{
    // The script number is used as an index without a check, so the caller has to pass one the
    // model holds.
    const std::vector<BYTE>& bytes = m_model.scripts[script];
    CActionReader reader(bytes.data(), bytes.size());
    CMachine machine(*this, host, timeline);
    SAction action;
    while (reader.Next(&action)) {
        if (machine.Run(action)) {
            // An action counts as honoured once it has run, even if it had no effect, such as a
            // start on a Sound with nothing attached.
            ++m_counts.nHonoured;
            continue;
        }
        // The rest is counted but not run, since it may depend on what the failed action should
        // have left on the stack. If the fourth of ten actions fails, 3 are honoured and 7 left
        // out, and what the first three did stays done.
        ++m_counts.nLeftOut;
        while (reader.Next(&action))
            ++m_counts.nLeftOut;
        host.LeftOut("what frame scripts do from " + machine.m_why + " on");
        return;
    }
    // Next gives false both at the end and at a broken record, and Cut tells them apart. The
    // broken record counts as one left out; a script stopped earlier has returned above, so it is
    // not reported twice.
    if (reader.Cut()) {
        ++m_counts.nLeftOut;
        host.LeftOut("what frame scripts do from an action record cut short on");
    }
}

std::unique_ptr<IScriptEngine> MakeFrameScriptEngine(const SMovieModel& model)
{
    // The engine keeps a reference to the model and copies nothing, so the model must stay alive
    // as long as the returned pointer is used.
    return std::unique_ptr<IScriptEngine>(new CFrameScripts(model));
}
