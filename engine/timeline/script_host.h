// The seam between the timeline player and a movie's script machines, both
// ways. A machine asks the player (IScriptHost) for everything outside
// itself: timelines by handle, the clock, sounds. The player calls each
// machine (IScriptEngine) when scripts are due: a frame's script, a clip
// just placed, a frame of the main timeline reached for the first time.
// A machine keeps its own values; nothing of a script's values crosses here.
#pragma once

#include "tag_walk.h"

#include <string>

// A timeline on stage, the main one or a clip's: the player's handle, which
// never names another timeline once its own has left the stage. 0 names none.
using TimelineRef = unsigned;
// A sound a script started, to stop it alone later; 0 for none.
using ChannelRef = unsigned;

// A channel's level in percent of its start, at most: a script that
// started a sound at a hundredth of full scale may raise it to full scale.
constexpr double kMaxChannelLevel = 10000;

struct SScriptCounts {
    unsigned long long nHonoured = 0;  // action records run
    unsigned long long nLeftOut = 0;   // records after the point a script stopped at
};

// How a script starts a defined sound.
struct SScriptStart {
    double secondOffset = 0;  // into the sound; each loop starts again there
    double loops = 1;
    double volume = 100;  // 0 to 100
    double pan = 0;       // -100 (left only) to 100 (right only)
};

class IScriptHost {
public:
    virtual ~IScriptHost() = default;

    // Timelines. Frames count from 0; a goto with play false stops there; a
    // goto or label past what the timeline has goes to its last frame or
    // moves nothing. A ref no longer on stage is passed over. byClock: the
    // script took the goto on a decision of the clock, so a goto back on
    // the main timeline is a wait on it, not the end of the main run.
    virtual TimelineRef MainTimeline() = 0;
    virtual TimelineRef Parent(TimelineRef timeline) = 0;  // 0 for the main one
    // A clip placed on the timeline under that instance name, whatever its
    // case; 0 when none on stage carries it.
    virtual TimelineRef Child(TimelineRef timeline, const std::string& name) = 0;
    // The instance name it was placed under ("" for the main timeline).
    virtual std::string InstanceName(TimelineRef timeline) = 0;
    virtual DWORD CurrentFrame(TimelineRef timeline) = 0;
    virtual DWORD FrameCount(TimelineRef timeline) = 0;
    virtual void Play(TimelineRef timeline) = 0;
    virtual void Stop(TimelineRef timeline) = 0;
    virtual void GotoFrame(TimelineRef timeline, DWORD frame, bool play, bool byClock) = 0;
    virtual void GotoLabel(TimelineRef timeline, const std::string& label, bool play, bool byClock) = 0;
    // One frame on or back, stopping there; past either end they only stop.
    virtual void NextFrame(TimelineRef timeline) = 0;
    virtual void PreviousFrame(TimelineRef timeline) = 0;

    // The clock: milliseconds from the first frame to the start of the
    // frame whose script asks, at the movie's frame rate.
    virtual double Timer() = 0;

    // Sounds, by the name a sound is exported or classed under. A group is
    // what stops and takes a level together: 0 every sound, else a
    // timeline's (the sounds Sound objects of that target started).
    virtual bool HasSound(const std::string& name) = 0;
    // 0 when no sound has that name.
    virtual ChannelRef StartSound(const std::string& name, unsigned group, const SScriptStart& start) = 0;
    virtual void StopChannel(ChannelRef channel) = 0;
    // The group's sounds, or its sounds of that name only; false when no
    // sound has the name.
    virtual bool StopSounds(unsigned group, const std::string* name) = 0;
    // stopAllSounds: every sound that plays.
    virtual void StopAll() = 0;
    // A channel's level from now on, in percent of the level it started at
    // (200 doubles it); at most kMaxChannelLevel.
    virtual void SetChannelLevel(ChannelRef channel, double level) = 0;
    // The group's level, 0 to 100; group 0 sets the whole mix's.
    virtual void SetVolume(unsigned group, double level) = 0;

    // What a script does that is not followed, in a few words; the host
    // names it once.
    virtual void LeftOut(const std::string& what) = 0;
};

struct STimelineEvent;

// A script machine as the player sees it. The player decides the order;
// the machine runs what it is given and counts the records.
class IScriptEngine {
public:
    virtual ~IScriptEngine() = default;
    // A frame of the main timeline begins: the bound on one frame's work
    // starts again.
    virtual void BeginFrame() = 0;
    // The main timeline reaches frame for the first time, before any other
    // script of that frame runs.
    virtual void FirstReached(IScriptHost& host, DWORD frame) = 0;
    // A frame script (a DoAction, by its index into SMovieModel::scripts)
    // of timeline.
    virtual void RunScript(IScriptHost& host, TimelineRef timeline, DWORD script) = 0;
    // A clip just placed by the event, before its frame 1's tags act.
    virtual void Placed(IScriptHost& host, TimelineRef timeline, const STimelineEvent& place) = 0;
    // A clip placed in this frame has run its frame 1's scripts, at its
    // PlaceObject's place among its parent's (AVM1's onClipEvent(load)).
    virtual void Loaded(IScriptHost& /*host*/, TimelineRef /*timeline*/, const STimelineEvent& /*place*/) {}
    // The timeline has entered frame: its frame scripts are due.
    virtual void FrameEntered(IScriptHost& /*host*/, TimelineRef /*timeline*/, DWORD /*frame*/) {}
    virtual const SScriptCounts& Counts() const = 0;
};
