// The rules of the timeline, as a player follows them:
// - Frame k (from 0) of the main timeline starts at k / frame rate.
// - A clip placed (PlaceObject, PlaceObject2, PlaceObject3 with a character)
//   plays its frame 1 in the frame that places it, then one frame per frame
//   of its parent, back to frame 1 after its last when it has more than one.
//   Going back to frame 1 takes off what was placed after frame 1; what
//   frame 1 placed and is still there goes on playing.
// - A timeline that meets the SoundStreamHead that started its stream
//   again (a clip going back to frame 1) goes on with that stream.
// - A clip leaves the stage on RemoveObject, RemoveObject2, or when another
//   character is placed at its depth; its stream stops then, and so do the
//   clips inside it. Event sounds it started play on.
// - The order in a frame: first every timeline moves to its next frame and
//   its tags act, in their order (sounds start, clips are placed and play
//   their frame 1's tags), before any script runs. Then the scripts: clips
//   that were on stage before the frame run theirs before their parent's
//   (lowest depth first), and a clip placed in the frame runs its frame 1's
//   scripts, then its onClipEvent(load), at its PlaceObject's place among
//   its parent's scripts. DoInitAction runs before every other script of
//   the main timeline's frame it stands in.
// - Frame actions move the timeline they name: Stop holds it on its frame
//   (its clips go on), Play runs it again. A goto moves the timeline and
//   starts its target frame's sounds at once, and runs the target frame's
//   scripts after the script that asked for it, in the same frame. A goto
//   makes the display list the target frame's: clips not on the target
//   frame leave the stage, those that are stay as they are, new ones play
//   their frame 1; only the target frame's sounds start, and sounds keep
//   playing. NextFrame and PreviousFrame go one frame and stop; past either
//   end they only stop.
// - The main timeline plays through: a Stop there is passed over as if the
//   viewer pressed play, a gotoAndStop goes on from its target, and its run
//   ends when it would come to a frame it has played, by a goto back or by
//   playing on from there. A goto back that a script took on a decision of
//   the clock (getTimer()) is a wait, not the end: the main timeline plays
//   on from there until it reaches a frame it has not played, for at most
//   kMaxClockWaitSeconds of the track in all.
// - After the main timeline's last frame the clips then on stage play on,
//   a frame at a time at the movie's rate, until each of them has reached
//   its last frame once (a looping clip that reached it before counts at
//   once), stopped, or left the stage; clips placed meanwhile play along but
//   hold nothing open. A clip that never reaches its last frame holds the
//   track open for at most its frame count, so the run-out lasts at most as
//   many frames as the longest of those clips has.
// - A Sound object's sounds: a Sound made without a target speaks for every
//   sound (stop() stops them all, setVolume sets the level of the whole
//   mix); one made with a target timeline for the sounds that Sound objects
//   of that target started. Timeline variables are the scripts' machine's:
//   they last across a clip's loops, for as long as it is on stage.
// - ActionScript 3 movies (FileAttributes says so): a clip's class is made
//   as the clip is placed, before its frame 1's tags act; the document
//   class when the main timeline first reaches frame 1, after the frame's
//   tags acted; the frame scripts addFrameScript gave run where a frame's
//   DoAction scripts would.
#include "timeline_player.h"

#include "as3_machine.h"
#include "avm1_bounds.h"
#include "avm1_engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace {

// Clips within clips beyond this, or more clips on stage at once, are not
// placed: a movie that places a clip inside itself would never end.
constexpr int kMaxNesting = 64;
constexpr size_t kMaxInstances = 4096;
// A timeline that keeps jumping: gotos in one frame of the main timeline,
// and scripts a timeline runs at once, beyond these are not followed.
constexpr unsigned kMaxGotos = 1024;
constexpr size_t kMaxScriptRuns = 256;

}  // namespace

struct CTimelinePlayer::SInstance {
    WORD nCharacter = 0;
    const STimeline* pTimeline = nullptr;  // null for a character that is no clip
    DWORD nFrame = 0;
    DWORD nPlacedIn = 0;  // the parent's frame that placed it
    unsigned long long nCreated = 0;  // the step of the main timeline that placed it
    unsigned nKey = 0;
    bool bHasStream = false;
    bool bReachedLast = false;  // it has been on its last frame
    bool bAwaited = false;      // the run-out waits for it to reach its last frame
    const STimelineEvent* pHead = nullptr;  // the stream's last head met
    bool bPlaying = true;
    bool bRunning = false;  // its scripts are running: a goto queues the target's
    bool bEnded = false;    // the main timeline's run is over
    int nNesting = 0;
    std::map<WORD, std::unique_ptr<SInstance>> children;  // by depth
    // What runs in the script half of the frame, in order: a script (into
    // SMovieModel::scripts), or a clip placed with its PlaceObject.
    // Or the frame the timeline entered, for a machine whose frame scripts
    // are its own (ActionScript 3's addFrameScript).
    struct SPending {
        DWORD nScript = 0;
        TimelineRef placed = 0;
        const STimelineEvent* pPlace = nullptr;
        bool bFrameEntered = false;
        DWORD nFrame = 0;
    };
    std::vector<SPending> pending;
    bool bRemoved = false;  // it left the stage while its scripts ran
    SInstance* pParent = nullptr;
    std::string name;  // the instance name it was placed under
};

// What scripts ask of the player, at the time of the frame running.
class CTimelinePlayer::CHost final : public IScriptHost {
public:
    explicit CHost(CTimelinePlayer& player) : m_player(player) {}

    SoundTime m_time = 0;

    TimelineRef MainTimeline() override { return Ref(*m_player.m_root); }
    TimelineRef Parent(TimelineRef timeline) override
    {
        const SInstance* instance = Find(timeline);
        return instance != nullptr && instance->pParent != nullptr ? Ref(*instance->pParent) : 0;
    }
    TimelineRef Child(TimelineRef timeline, const std::string& name) override
    {
        const SInstance* instance = Find(timeline);
        if (instance == nullptr || name.empty())
            return 0;
        for (const auto& child : instance->children) {
            if (child.second->pTimeline != nullptr && SameName(child.second->name, name))
                return Ref(*child.second);
        }
        return 0;
    }
    std::string InstanceName(TimelineRef timeline) override
    {
        const SInstance* instance = Find(timeline);
        return instance != nullptr ? instance->name : std::string();
    }
    DWORD CurrentFrame(TimelineRef timeline) override
    {
        const SInstance* instance = Find(timeline);
        return instance != nullptr ? instance->nFrame : 0;
    }
    DWORD FrameCount(TimelineRef timeline) override
    {
        const SInstance* instance = Find(timeline);
        return instance != nullptr && instance->pTimeline != nullptr ? instance->pTimeline->nFrames : 0;
    }
    void Play(TimelineRef timeline) override
    {
        if (SInstance* instance = Find(timeline))
            instance->bPlaying = true;
    }
    void Stop(TimelineRef timeline) override
    {
        if (SInstance* instance = Find(timeline))
            instance->bPlaying = false;
    }
    void GotoFrame(TimelineRef timeline, DWORD frame, bool play, bool byClock) override
    {
        if (SInstance* instance = Find(timeline))
            m_player.GotoFrame(*instance, frame, play, m_time, byClock);
    }
    void GotoLabel(TimelineRef timeline, const std::string& label, bool play, bool byClock) override
    {
        SInstance* instance = Find(timeline);
        DWORD frame;
        if (instance != nullptr && instance->pTimeline != nullptr && instance->pTimeline->Label(label, &frame))
            m_player.GotoFrame(*instance, frame, play, m_time, byClock);
        else if (instance != nullptr && play)
            instance->bPlaying = true;
    }
    void NextFrame(TimelineRef timeline) override
    {
        if (SInstance* instance = Find(timeline))
            m_player.GotoFrame(*instance, instance->nFrame + 1, false, m_time, false);
    }
    void PreviousFrame(TimelineRef timeline) override
    {
        if (SInstance* instance = Find(timeline))
            m_player.GotoFrame(*instance, instance->nFrame > 0 ? instance->nFrame - 1 : 0, false, m_time, false);
    }

    double Timer() override { return static_cast<double>(m_time) * 1000 / kMixRate; }

    bool HasSound(const std::string& name) override { return Exported(name) != nullptr; }
    ChannelRef StartSound(const std::string& name, unsigned group, const SScriptStart& start) override
    {
        SScriptSound call;
        call.kind = SScriptSound::kStart;
        call.nGroup = group;
        call.pSound = Exported(name);
        if (call.pSound == nullptr)
            return 0;
        if (start.secondOffset > 0) {
            call.info.bHasIn = true;
            call.info.nIn44 = static_cast<DWORD>(std::min(start.secondOffset * kMixRate, 4294967295.0));
        }
        const double loops = start.loops;
        call.info.nLoops = static_cast<WORD>(loops >= 65535 ? 65535 : loops >= 1 ? std::floor(loops) : 1);
        // A level or pan of its own is an envelope of one point.
        if (start.volume != 100 || start.pan != 0) {
            const double level = std::max(0.0, std::min(100.0, start.volume)) / 100 * 32768;
            const double pan = std::max(-100.0, std::min(100.0, start.pan)) / 100;
            const auto side = [&](double away) { return static_cast<WORD>(std::lround(level * (1 - std::max(0.0, away)))); };
            call.info.envelope.push_back(SEnvelopePoint{0, side(pan), side(-pan)});
        }
        call.nChannel = ++m_player.m_nChannels;
        m_player.m_listener.ScriptSound(call, m_time);
        return call.nChannel;
    }
    void StopChannel(ChannelRef channel) override
    {
        if (channel == 0)
            return;
        SScriptSound call;
        call.kind = SScriptSound::kStop;
        call.nChannel = channel;
        m_player.m_listener.ScriptSound(call, m_time);
    }
    bool StopSounds(unsigned group, const std::string* name) override
    {
        SScriptSound call;
        call.kind = SScriptSound::kStop;
        call.nGroup = group;
        if (name != nullptr && (call.pSound = Exported(*name)) == nullptr)
            return false;
        m_player.m_listener.ScriptSound(call, m_time);
        return true;
    }
    void StopAll() override { m_player.m_listener.StopSounds(m_time); }
    void SetChannelLevel(ChannelRef channel, double level) override
    {
        if (channel == 0)
            return;
        SScriptSound call;
        call.kind = SScriptSound::kVolume;
        call.nChannel = channel;
        call.level = std::max(0.0, std::min(kMaxChannelLevel, level));
        m_player.m_listener.ScriptSound(call, m_time);
    }
    void SetVolume(unsigned group, double level) override
    {
        SScriptSound call;
        call.kind = SScriptSound::kVolume;
        call.nGroup = group;
        call.level = std::max(0.0, std::min(100.0, level));
        m_player.m_listener.ScriptSound(call, m_time);
    }
    void LeftOut(const std::string& what) override { m_player.m_listener.LeftOut(what); }

    static TimelineRef Ref(const SInstance& instance) { return instance.nKey + 1; }
    SInstance* Find(TimelineRef ref)
    {
        const auto found = m_player.m_byRef.find(ref);
        return found != m_player.m_byRef.end() ? found->second : nullptr;
    }

private:
    static bool SameName(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    }
    const SSoundDefinition* Exported(const std::string& name)
    {
        const auto found = m_player.m_model.classes.find(name);
        return found != m_player.m_model.classes.end() ? m_player.m_model.Sound(found->second) : nullptr;
    }

    CTimelinePlayer& m_player;
};

SoundTime FrameTime(unsigned long long k, DWORD rate256)
{
    if (rate256 == 0)
        return 0;
    // k * 44100 * 256 fits in 64 bits for any 32-bit frame count.
    return (k * kMixRate * 256 + rate256 / 2) / rate256;
}

CTimelinePlayer::CTimelinePlayer(const SMovieModel& model, DWORD rate256, ISoundListener& listener)
    : m_model(model), m_nRate256(rate256), m_listener(listener), m_root(new SInstance), m_nNextKey(1), m_nStep(0),
      m_nInstances(0), m_nAwaited(0), m_bCrowded(false), m_nGotos(0), m_nChannels(0), m_bWaiting(false),
      m_nWaitSteps(0), m_nInitsRun(0), m_nInitsDue(0), m_host(new CHost(*this))
{
    m_root->pTimeline = &model.root;
    m_root->nKey = 0;
    m_byRef[CHost::Ref(*m_root)] = m_root.get();
    m_engines.push_back(MakeAvm1Engine(model));
    if (model.bAs3)
        m_engines.push_back(MakeAs3Engine(model));
}

SScriptCounts CTimelinePlayer::ScriptCounts() const
{
    SScriptCounts counts = m_counts;
    for (const auto& engine : m_engines) {
        counts.nHonoured += engine->Counts().nHonoured;
        counts.nLeftOut += engine->Counts().nLeftOut;
    }
    return counts;
}

CTimelinePlayer::~CTimelinePlayer() = default;

SoundTime CTimelinePlayer::PlayAll(SoundTime until)
{
    const DWORD frames = m_model.root.nFrames;
    // Each step plays one frame of the main timeline: the next one after
    // where the last step's gotos left it. Unless it waits on the clock, no
    // frame plays twice.
    m_played.assign(frames, false);
    DWORD frame = 0;
    const SoundTime longestWait = FrameTime(1, 256) * kMaxClockWaitSeconds;
    for (m_nStep = 0; frame < frames && !m_root->bEnded; ++m_nStep) {
        if (m_played[frame] && !m_bWaiting)
            break;
        if (m_bWaiting && FrameTime(++m_nWaitSteps, m_nRate256) > longestWait) {
            m_listener.LeftOut("waits on the clock beyond " + std::to_string(kMaxClockWaitSeconds / 60) +
                               " minutes of the track");
            break;
        }
        const SoundTime time = FrameTime(m_nStep, m_nRate256);
        if (time >= until)
            return FrameTime(m_nStep + 1, m_nRate256);
        Step(time, &frame);
        frame = m_root->nFrame + 1;
    }
    // The run-out: the main timeline stays on the last frame it played.
    unsigned long long steps = m_nStep;
    const DWORD bound = Await(*m_root);
    for (DWORD i = 0; i < bound && m_nAwaited > 0; ++i, ++steps) {
        m_nStep = steps;
        const SoundTime time = FrameTime(steps, m_nRate256);
        if (time >= until)
            return FrameTime(steps + 1, m_nRate256);
        Step(time, nullptr);
    }
    return FrameTime(steps, m_nRate256);
}

void CTimelinePlayer::Step(SoundTime time, const DWORD* rootFrame)
{
    m_listener.PlayUntil(time);
    m_nGotos = 0;
    m_host->m_time = time;
    for (const auto& engine : m_engines)
        engine->BeginFrame();
    // Every timeline moves and starts its frame's sounds first...
    if (rootFrame != nullptr)
        RunFrame(*m_root, *rootFrame, time);
    for (auto& child : m_root->children)
        Advance(*child.second, time);
    // ...then the scripts run, clips before their parents.
    RunInits();
    RunTree(CHost::Ref(*m_root), rootFrame != nullptr);
    Drain();
    m_removed.clear();
}

void CTimelinePlayer::RunInits()
{
    while (m_nInitsRun < m_nInitsDue) {
        const DWORD frame = m_nInitsRun++;
        for (const auto& engine : m_engines)
            engine->FirstReached(*m_host, frame);
    }
    Drain();
}

void CTimelinePlayer::RunTree(TimelineRef ref, bool withOwn)
{
    SInstance* instance = m_host->Find(ref);
    if (instance == nullptr)
        return;
    // Scripts may take clips off the stage: the children are named first,
    // and each is looked for again.
    std::vector<TimelineRef> children;
    for (const auto& child : instance->children) {
        if (child.second->nCreated != m_nStep && child.second->pTimeline != nullptr)
            children.push_back(CHost::Ref(*child.second));
    }
    for (TimelineRef child : children)
        RunTree(child, true);
    instance = m_host->Find(ref);
    if (instance != nullptr && withOwn)
        RunScripts(*instance);
}

void CTimelinePlayer::Drain()
{
    // Timelines a goto moved while another's script ran: their target
    // frame's scripts run after that script.
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        if (SInstance* instance = m_host->Find(m_deferred[i]))
            RunScripts(*instance);
    }
    m_deferred.clear();
}

DWORD CTimelinePlayer::Await(SInstance& instance)
{
    DWORD bound = 0;
    for (auto& child : instance.children) {
        SInstance& clip = *child.second;
        if (clip.pTimeline != nullptr && clip.pTimeline->nFrames > 0 && !clip.bReachedLast && clip.bPlaying) {
            clip.bAwaited = true;
            ++m_nAwaited;
            bound = std::max(bound, clip.pTimeline->nFrames);
        }
        bound = std::max(bound, Await(clip));
    }
    return bound;
}

void CTimelinePlayer::Release(SInstance& instance)
{
    if (instance.bAwaited)
        --m_nAwaited;
    instance.bAwaited = false;
}

void CTimelinePlayer::RunFrame(SInstance& instance, DWORD frame, SoundTime time, bool displayed)
{
    instance.nFrame = frame;
    const STimeline& timeline = *instance.pTimeline;
    if (frame >= timeline.nFrames)
        return;
    if (frame + 1 == timeline.nFrames) {
        instance.bReachedLast = true;
        Release(instance);
    }
    if (&instance == m_root.get()) {
        if (!m_played[frame])
            m_bWaiting = false;
        m_played[frame] = true;
        m_nInitsDue = std::max(m_nInitsDue, frame + 1);
    }
    // Events are in frame order: find this frame's first.
    size_t lo = 0;
    size_t hi = timeline.events.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (timeline.events[mid].nFrame < frame)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (size_t i = lo; i < timeline.events.size() && timeline.events[i].nFrame == frame; ++i) {
        const STimelineEvent& event = timeline.events[i];
        switch (event.kind) {
        case STimelineEvent::kStartSound:
            Start(m_model.starts[event.nStart], time,
                  &instance == m_root.get() ? SStarter() : SStarter{SStarter::kClip, instance.nCharacter});
            break;
        case STimelineEvent::kPlace:
            if (!displayed)
                Place(instance, event, frame, time);
            break;
        case STimelineEvent::kRemove: {
            if (displayed)
                break;
            auto found = instance.children.find(event.nDepth);
            if (found != instance.children.end())
                Detach(instance, found, time);
            break;
        }
        case STimelineEvent::kStreamHead:
            // Met again (the timeline went back to it), it goes on with the
            // stream it started.
            instance.bHasStream = true;
            if (instance.pHead != &event)
                m_listener.StreamHead(instance.nKey, event.head);
            instance.pHead = &event;
            break;
        case STimelineEvent::kStreamBlock:
            instance.bHasStream = true;
            m_listener.StreamBlock(instance.nKey, event.nOffset, event.nLength, time);
            break;
        case STimelineEvent::kAction: {
            SInstance::SPending script;
            script.nScript = event.nStart;
            instance.pending.push_back(script);
            break;
        }
        }
    }
    SInstance::SPending entered;
    entered.bFrameEntered = true;
    entered.nFrame = frame;
    instance.pending.push_back(entered);
}

void CTimelinePlayer::RunScripts(SInstance& instance)
{
    // A goto in a script queues the target frame's scripts behind it.
    if (instance.bRunning)
        return;
    instance.bRunning = true;
    for (size_t i = 0; i < instance.pending.size() && !instance.bRemoved; ++i) {
        if (i >= kMaxScriptRuns) {
            m_listener.LeftOut("frame scripts beyond 256 that a timeline's gotos run in one frame");
            m_counts.nLeftOut += instance.pending.size() - i;
            break;
        }
        const SInstance::SPending entry = instance.pending[i];
        if (entry.bFrameEntered) {
            for (const auto& engine : m_engines)
                engine->FrameEntered(*m_host, CHost::Ref(instance), entry.nFrame);
        } else if (entry.placed == 0) {
            for (const auto& engine : m_engines)
                engine->RunScript(*m_host, CHost::Ref(instance), entry.nScript);
        } else if (SInstance* placed = m_host->Find(entry.placed)) {
            // A clip placed in this frame: its frame 1's scripts, then its
            // load event, here among its parent's.
            RunScripts(*placed);
            if (m_host->Find(entry.placed) != nullptr) {
                for (const auto& engine : m_engines)
                    engine->Loaded(*m_host, entry.placed, *entry.pPlace);
            }
        }
        Drain();
    }
    instance.pending.clear();
    instance.bRunning = false;
}

void CTimelinePlayer::GotoFrame(SInstance& instance, DWORD frame, bool play, SoundTime time, bool byClock)
{
    const DWORD frames = instance.pTimeline != nullptr ? instance.pTimeline->nFrames : 0;
    if (frames == 0 || instance.bRemoved)
        return;
    frame = std::min(frame, frames - 1);
    const bool root = &instance == m_root.get();
    if (root) {
        play = true;
        if (frame != instance.nFrame && m_played[frame]) {
            // A wait on the clock plays on; any other goto back ends the run.
            if (byClock)
                m_bWaiting = true;
            else
                instance.bEnded = true;
        }
    }
    instance.bPlaying = play;
    if (frame == instance.nFrame || instance.bEnded)
        return;
    if (++m_nGotos > kMaxGotos) {
        if (m_nGotos == kMaxGotos + 1)
            m_listener.LeftOut("gotos beyond 1024 in one frame");
        return;
    }
    Rebuild(instance, frame, time);
    RunFrame(instance, frame, time, true);
    if (root)
        RunInits();
    if (!instance.bRunning)
        m_deferred.push_back(CHost::Ref(instance));
}

void CTimelinePlayer::Rebuild(SInstance& instance, DWORD frame, SoundTime time)
{
    // What each depth holds at the end of the frame's tags: the placing
    // event.
    std::map<WORD, const STimelineEvent*> wanted;
    for (const STimelineEvent& event : instance.pTimeline->events) {
        if (event.nFrame > frame)
            break;
        if (event.kind == STimelineEvent::kPlace && event.bHasCharacter) {
            // The same character placed again at its depth stays as it is.
            const auto found = wanted.find(event.nDepth);
            if (found == wanted.end() || found->second->nCharacter != event.nCharacter)
                wanted[event.nDepth] = &event;
        } else if (event.kind == STimelineEvent::kRemove) {
            wanted.erase(event.nDepth);
        }
    }
    for (auto it = instance.children.begin(); it != instance.children.end();) {
        const auto found = wanted.find(it->first);
        if (found != wanted.end() && found->second->nCharacter == it->second->nCharacter &&
            found->second->nFrame == it->second->nPlacedIn) {
            wanted.erase(found);
            ++it;
        } else {
            it = Detach(instance, it, time);
        }
    }
    for (const auto& place : wanted)
        Place(instance, *place.second, place.second->nFrame, time);
}

void CTimelinePlayer::Advance(SInstance& instance, SoundTime time)
{
    // Placed in this very frame: its frame 1 has run already.
    if (instance.nCreated == m_nStep || instance.pTimeline == nullptr)
        return;
    // Stopped, it never moves again unless its own scripts move it, and
    // they run only as it moves: the run-out does not wait for it.
    if (!instance.bPlaying)
        Release(instance);
    const DWORD frames = instance.pTimeline->nFrames;
    if (frames > 1 && instance.bPlaying) {
        DWORD next = instance.nFrame + 1;
        if (next >= frames) {
            next = 0;
            for (auto it = instance.children.begin(); it != instance.children.end();) {
                if (it->second->nPlacedIn != 0) {
                    it = Detach(instance, it, time);
                } else {
                    ++it;
                }
            }
        }
        RunFrame(instance, next, time);
    }
    for (auto& child : instance.children)
        Advance(*child.second, time);
}

void CTimelinePlayer::Place(SInstance& parent, const STimelineEvent& event, DWORD frame, SoundTime time)
{
    if (!event.bHasCharacter)
        return;  // a move: the character there goes on
    auto found = parent.children.find(event.nDepth);
    if (found != parent.children.end()) {
        // The same character placed again at its depth stays as it is.
        if (found->second->nCharacter == event.nCharacter)
            return;
        Detach(parent, found, time);
    }
    if (parent.nNesting >= kMaxNesting || m_nInstances >= kMaxInstances) {
        if (!m_bCrowded)
            m_listener.LeftOut("clips nested deeper than 64 or more than 4096 on stage at once");
        m_bCrowded = true;
        return;
    }
    std::unique_ptr<SInstance> child(new SInstance);
    child->nCharacter = event.nCharacter;
    child->pTimeline = m_model.Clip(event.nCharacter);
    child->nPlacedIn = frame;
    child->nCreated = m_nStep;
    child->nKey = m_nNextKey++;
    child->nNesting = parent.nNesting + 1;
    child->pParent = &parent;
    if (event.nStart != 0)
        child->name = m_model.names[event.nStart - 1];
    m_byRef[CHost::Ref(*child)] = child.get();
    ++m_nInstances;
    SInstance& placed = *child;
    parent.children[event.nDepth] = std::move(child);
    if (placed.pTimeline == nullptr)
        return;
    // A clip's class is made as it is placed: its constructor runs before
    // its frame 1's tags act.
    for (const auto& engine : m_engines)
        engine->Placed(*m_host, CHost::Ref(placed), event);
    RunFrame(placed, 0, time);
    SInstance::SPending entry;
    entry.placed = CHost::Ref(placed);
    entry.pPlace = &event;
    parent.pending.push_back(entry);
}

CTimelinePlayer::Children::iterator CTimelinePlayer::Detach(SInstance& parent, Children::iterator it, SoundTime time)
{
    // Kept until the frame's scripts are done: one of them may be running.
    Remove(*it->second, time);
    m_removed.push_back(std::move(it->second));
    return parent.children.erase(it);
}

void CTimelinePlayer::Remove(SInstance& instance, SoundTime time)
{
    for (auto it = instance.children.begin(); it != instance.children.end();)
        it = Detach(instance, it, time);
    instance.bRemoved = true;
    if (instance.bHasStream)
        m_listener.StreamEnd(instance.nKey, time);
    m_byRef.erase(CHost::Ref(instance));
    Release(instance);
    --m_nInstances;
}

void CTimelinePlayer::Start(const SStartSound& start, SoundTime time, const SStarter& starter)
{
    WORD id = start.nId;
    if (start.bByClass) {
        const auto found = m_model.classes.find(start.className);
        if (found == m_model.classes.end()) {
            m_listener.LeftOut("StartSound2 of class " + start.className + ", which no SymbolClass names");
            return;
        }
        id = found->second;
    }
    const SSoundDefinition* sound = m_model.Sound(id);
    if (sound == nullptr) {
        m_listener.LeftOut("StartSound of sound " + std::to_string(id) + ", which the movie does not define");
        return;
    }
    m_listener.StartSound(*sound, start.info, time, starter);
}
