// Plays a movie's timelines with the straight-line part of their frame
// scripts: the main timeline once through from its first frame, clips from
// their own first frame where they are placed, one frame per frame of the
// main timeline (and on after its end until the clips then on stage have
// played through), as their frame actions move them; and tells a listener
// what sound each frame and each script starts, at which time.
#pragma once

#include "script_host.h"
#include "movie_model.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Sample frames at 44.1 kHz from the start of the movie.
using SoundTime = unsigned long long;

constexpr DWORD kMixRate = 44100;

// What a frame script's Sound object asks of the mix. nGroup is 0 for a
// Sound object made without a target, which speaks for every sound; else
// the sounds that Sound objects of one target timeline started.
struct SScriptSound {
    enum Kind : BYTE { kStart, kStop, kVolume };
    Kind kind = kStart;
    unsigned nGroup = 0;
    const SSoundDefinition* pSound = nullptr;  // kStart; kStop: that sound's only (null: all)
    SSoundInfo info;                           // kStart: the offset as in-point, the loops
    double level = 100;                        // kVolume: 0 to 100; a channel's: percent of its start
    ChannelRef nChannel = 0;  // kStart: the channel it starts; kStop: that channel's sound only (0: by group)
};

// What started a sound on the track: the main timeline, a clip's timeline
// (by its character id) or a frame script.
struct SStarter {
    enum Kind : BYTE { kMain, kClip, kScript };
    Kind kind = kMain;
    WORD nClip = 0;  // kClip
};

class ISoundListener {
public:
    virtual ~ISoundListener() = default;
    // A frame of the main timeline begins at time, before any of its tags
    // act: called once a frame. Everything before time can be played out
    // but a stream that gave a block in the frame before: its next block
    // follows on from its audio.
    virtual void PlayUntil(SoundTime time) = 0;
    // StartSound of a defined sound; the SOUNDINFO's sync stop and
    // no-multiple are the listener's to follow.
    virtual void StartSound(const SSoundDefinition& sound, const SSoundInfo& info, SoundTime time,
                            const SStarter& starter) = 0;
    // A timeline's stream (key: one per clip on stage, 0 for the movie's
    // own): its head, its blocks with the time of the frame that holds
    // them, and its end when the clip leaves the stage.
    virtual void StreamHead(unsigned key, const SStreamHead& head) = 0;
    virtual void StreamBlock(unsigned key, DWORD offset, DWORD length, SoundTime frameTime) = 0;
    virtual void StreamEnd(unsigned key, SoundTime time) = 0;
    // StopSounds and stopAllSounds(): every event sound that plays stops.
    virtual void StopSounds(SoundTime time) = 0;
    virtual void ScriptSound(const SScriptSound& call, SoundTime time) = 0;
    // A sound the movie asks for that cannot be played, or what a script
    // does that is not followed.
    virtual void LeftOut(const std::string& what) = 0;
};

// The time at which frame k (from 0) starts at the header's 8.8 frame rate
// (rate256: the rate times 256), rounded to a sample frame. A rate of 0
// gives every frame the time 0: its frames take no time.
SoundTime FrameTime(unsigned long long k, DWORD rate256);

class CTimelinePlayer {
public:
    CTimelinePlayer(const SMovieModel& model, DWORD rate256, ISoundListener& listener);
    ~CTimelinePlayer();
    CTimelinePlayer(const CTimelinePlayer&) = delete;
    CTimelinePlayer& operator=(const CTimelinePlayer&) = delete;

    // Plays the main timeline through, then the run-out of its clips, up to
    // the first frame that starts at until or later; answers the time the
    // last frame played ends, or one frame past until when a frame is left
    // unplayed. What is still playing then is the listener's to end.
    SoundTime PlayAll(SoundTime until = ~SoundTime(0));
    // The action records of frame scripts run and not run.
    SScriptCounts ScriptCounts() const;

private:
    struct SInstance;
    class CHost;
    using Children = std::map<WORD, std::unique_ptr<SInstance>>;
    // One frame of the movie: the main timeline on to rootFrame (null in
    // the run-out), its clips on, then their scripts.
    void Step(SoundTime time, const DWORD* rootFrame);
    // A timeline moves to frame: its tags act, its scripts are queued.
    // displayed: the frame's placing and removing is done (a goto did it).
    void RunFrame(SInstance& instance, DWORD frame, SoundTime time, bool displayed = false);
    // DoInitAction of the main timeline's frames reached and not yet run.
    void RunInits();
    // The scripts queued under the timeline, its clips' before its own
    // (withOwn false: the clips' only).
    void RunTree(TimelineRef ref, bool withOwn);
    void RunScripts(SInstance& instance);
    // The scripts of timelines that gotos moved while another's ran.
    void Drain();
    void GotoFrame(SInstance& instance, DWORD frame, bool play, SoundTime time, bool byClock);
    // Makes the display list the one frame's tags give: what stays is what
    // is there with the same character placed in the same frame.
    void Rebuild(SInstance& instance, DWORD frame, SoundTime time);
    void Advance(SInstance& instance, SoundTime time);
    void Place(SInstance& parent, const STimelineEvent& event, DWORD frame, SoundTime time);
    void Remove(SInstance& instance, SoundTime time);
    // Takes a clip off its parent's stage; answers the next of the children.
    Children::iterator Detach(SInstance& parent, Children::iterator it, SoundTime time);
    void Start(const SStartSound& start, SoundTime time, const SStarter& starter);
    // Marks the clips on stage under instance that have not reached their
    // last frame as awaited by the run-out; answers the largest frame count
    // among them.
    DWORD Await(SInstance& instance);
    // The clip no longer holds the run-out open (it reached its last frame,
    // left the stage or stopped).
    void Release(SInstance& instance);

    const SMovieModel& m_model;
    DWORD m_nRate256;
    ISoundListener& m_listener;
    std::unique_ptr<SInstance> m_root;
    unsigned m_nNextKey;
    unsigned long long m_nStep;
    size_t m_nInstances;
    size_t m_nAwaited;  // clips the run-out still waits for
    bool m_bCrowded;
    unsigned m_nGotos;  // in this step of the main timeline
    ChannelRef m_nChannels;  // the last channel a script started
    bool m_bWaiting;  // the main timeline replays frames, waiting on the clock
    unsigned long long m_nWaitSteps;
    DWORD m_nInitsRun;  // the main timeline's frames whose DoInitAction ran
    DWORD m_nInitsDue;  // and those reached
    std::vector<TimelineRef> m_deferred;              // moved by a goto, their scripts to run
    std::vector<std::unique_ptr<SInstance>> m_removed;  // off the stage in this frame
    std::vector<bool> m_played;  // the main timeline's frames
    std::map<TimelineRef, SInstance*> m_byRef;  // the timelines on stage
    std::vector<std::unique_ptr<IScriptEngine>> m_engines;
    std::unique_ptr<CHost> m_host;
    SScriptCounts m_counts;  // frame scripts the player itself did not run
};
