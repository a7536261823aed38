// The AVM1 machine: runs frame scripts (DoAction, DoInitAction, a clip's
// load event) as a player does, one record at a time, and asks its host for
// everything outside itself: timelines, the clock, sounds. It goes on past
// undefined as a player does, and past unknown values in straight-line
// code; it stops a script only at a decision on an unknown value (a branch,
// a goto to a frame or a Sound call on a sound or timeline it cannot tell),
// at an action it does not follow, or at one of its bounds (avm1_bounds.h).
// Values last from script to script: timelines' variables, _global,
// objects and the script's own functions.
#pragma once

#include "action_reader.h"
#include "avm1_heap.h"
#include "script_host.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CAvm1Machine {
public:
    explicit CAvm1Machine(int version);
    CAvm1Machine(const CAvm1Machine&) = delete;
    CAvm1Machine& operator=(const CAvm1Machine&) = delete;

    struct SRun {
        unsigned long long nRun = 0;      // records run
        unsigned long long nLeftOut = 0;  // records not run after the point it stopped at
        std::string why;                  // empty when it ran to its end
    };
    // Runs a checked script with timeline as its own ("this"), taking its
    // records from budget (the records the frame has left).
    SRun Run(IScriptHost& host, const std::shared_ptr<const SCheckedScript>& script, TimelineRef timeline,
             unsigned long* budget);

    // Code that is not followed (button scripts, clip events, a script cut
    // short, a handler stored for later): the names it mentions may have
    // been set by it, so reading one never set gives unknown.
    void NotFollowed(const BYTE* bytes, size_t size);
    // Something not followed may have set any name (a movie or variables
    // loaded, code this machine cannot read).
    void AnyNameNotFollowed() { m_bAnyName = true; }
    // What the movie's scripts did that is left out but does not stop them
    // (a clip attached, a movie loaded, an interval): said once each.
    const std::vector<std::string>& Notes() const { return m_notes; }
    void ClearNotes() { m_notes.clear(); }

    struct SFrame;
    enum Flow : BYTE { kEnd, kReturn, kStop };

private:
    Flow Execute(SFrame& frame, SAvmValue* result);
    Flow Stop(const std::string& why);
    void Note(const std::string& what);
    bool Push(SAvmValue value);
    SAvmValue Pop(const SFrame& frame);
    bool PopArguments(SFrame& frame, std::vector<SAvmValue>* args);

    // Values and names.
    SAvmValue Unset(const std::string& name) const;
    SAvmValue Timeline(TimelineRef ref) const { return SAvmValue::Ref(SAvmValue::kTimeline, ref); }
    SAvmValue Base(const SFrame& frame) const;
    unsigned Variables(TimelineRef timeline);
    SAvmValue GetVariable(SFrame& frame, const std::string& name);
    bool SetVariable(SFrame& frame, const std::string& name, const SAvmValue& value, bool local);
    // A member of any value; found false when nothing has it.
    SAvmValue GetMember(const SAvmValue& object, const std::string& name, bool* found = nullptr);
    bool SetMember(const SAvmValue& object, const std::string& name, const SAvmValue& value);
    SAvmValue TimelineProperty(TimelineRef ref, const std::string& name, bool* found);
    SAvmValue PropertyByIndex(TimelineRef ref, int index);
    SAvmValue TargetOf(SFrame& frame, const SAvmValue& where);
    std::string Text(const SAvmValue& value);
    double Number(const SAvmValue& value) { return ToNumber(Primitive(value), m_nVersion); }
    SAvmValue Primitive(const SAvmValue& value);
    void Handler(const std::string& name, const SAvmValue& value);

    // Calls.
    Flow Call(const SAvmValue& function, const SAvmValue& self, const std::vector<SAvmValue>& args,
              SAvmValue* result);
    Flow CallMethod(const SAvmValue& object, const std::string& method, const std::vector<SAvmValue>& args,
                    SAvmValue* result);
    Flow CallNative(SFrame& frame, int native, const std::vector<SAvmValue>& args, SAvmValue* result);
    Flow CallTimeline(TimelineRef timeline, const std::string& method, const std::vector<SAvmValue>& args,
                      bool* handled);
    Flow CallSound(unsigned sound, const std::string& method, const std::vector<SAvmValue>& args,
                   SAvmValue* result);
    Flow Construct(SFrame& frame, const SAvmValue& constructor, const std::string& name,
                   const std::vector<SAvmValue>& args, SAvmValue* result);
    Flow DefineFunction(SFrame& frame, const SAction& action, bool two);
    Flow Goto(SFrame& frame, const SAvmValue& where, bool play, DWORD bias);
    // nextFrame and prevFrame.
    void Step(TimelineRef timeline, bool forward);
    // The timeline the frame's timeline actions act on; Flow kEnd with
    // *timeline 0 when it names none (they do nothing).
    Flow ActionTimeline(SFrame& frame, TimelineRef* timeline);
    unsigned NewObject(SAvmObject::Kind kind);

    const int m_nVersion;
    CAvmHeap m_heap;
    unsigned m_nGlobal;
    unsigned m_nMovieClipPrototype;
    std::map<TimelineRef, unsigned> m_variables;  // each timeline's variables object
    std::set<std::string> m_notFollowed;          // by NameKey
    bool m_bAnyName = false;
    std::vector<std::string> m_notes;
    std::set<std::string> m_noted;

    // While a script runs.
    IScriptHost* m_pHost = nullptr;
    unsigned long* m_pBudget = nullptr;
    std::vector<SAvmValue> m_stack;
    unsigned m_nDepth = 0;
    bool m_bClockDecided = false;  // a branch on the clock was taken or passed
    unsigned long long m_nRun = 0;
    unsigned long long m_nLeftOut = 0;
    std::string m_why;
};
