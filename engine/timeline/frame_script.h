// The frame-script machine: runs the straight-line part of an AVM1 frame
// script (DoAction, DoInitAction) and tells its host what the script asks
// for: timeline control, Sound objects and their calls. It evaluates only
// what needs no viewer: constants, registers, the timeline's variables and
// Sound objects. At the first action it cannot follow exactly (a branch, a
// function of the script's own, a read of anything a viewer decides) it
// stops, tells the host what it left out, and counts the records not run.
#pragma once

#include "tag_walk.h"

#include <string>

// A value on the machine's stack, in its registers or in a variable.
struct SScriptValue {
    enum Kind : BYTE { kUndefined, kNull, kBoolean, kNumber, kString, kSound, kTimeline };
    Kind kind = kUndefined;
    double number = 0;  // kNumber, kBoolean (0 or 1)
    std::string text;   // kString
    unsigned nRef = 0;  // kSound: the host's Sound object; kTimeline: the host's timeline
};

class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    // The timeline control of the script's own timeline. Frames count from
    // 0; a goto with play false stops there.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void GotoFrame(DWORD frame, bool play) = 0;
    virtual void GotoLabel(const std::string& label, bool play) = 0;
    virtual void NextFrame() = 0;
    virtual void PreviousFrame() = 0;
    // stopAllSounds.
    virtual void StopSounds() = 0;
    // The script's own timeline ("this") and the main one ("_root",
    // "_level0"), as kTimeline values, and their variables: null for a
    // variable never set; false when a new one would pass the host's bound.
    virtual unsigned OwnTimeline() = 0;
    virtual unsigned RootTimeline() = 0;
    virtual const SScriptValue* Variable(unsigned timeline, const std::string& name) = 0;
    virtual bool SetVariable(unsigned timeline, const std::string& name, const SScriptValue& value) = 0;
    // new Sound() (timeline 0) or new Sound(target): a Sound object's ref,
    // 0 when no more can be made.
    virtual unsigned NewSound(unsigned timeline) = 0;
    // The Sound object's calls; false when the host cannot follow one (an
    // attachSound of a name no sound is exported under), which ends the
    // script there.
    virtual bool AttachSound(unsigned sound, const std::string& name) = 0;
    virtual void StartSound(unsigned sound, double secondOffset, double loops) = 0;
    virtual bool StopSound(unsigned sound, const std::string* name) = 0;
    virtual void SetVolume(unsigned sound, double level) = 0;
    // Why the script was not followed to its end; the machine names it.
    virtual void LeftOut(const std::string& what) = 0;
};

struct SScriptCounts {
    unsigned long long nHonoured = 0;  // action records run
    unsigned long long nLeftOut = 0;   // records after the point a script stopped at
};

// Runs one script's bytes; the script's own timeline's variables are the
// host's. Registers and the constant pool last for this one script.
void RunFrameScript(const BYTE* bytes, size_t size, IScriptHost& host, SScriptCounts& counts);
