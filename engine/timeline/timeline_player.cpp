// The rules of the timeline, as a player follows them:
// - Frame k (from 0) of the main timeline starts at k / frame rate.
// - A clip placed (PlaceObject, PlaceObject2, PlaceObject3 with a character)
//   runs its frame 1 in the frame that places it, then one frame per frame
//   of its parent, back to frame 1 after its last when it has more than one.
//   Going back to frame 1 takes off what was placed after frame 1; what
//   frame 1 placed and is still there goes on playing.
// - A timeline that meets the SoundStreamHead that started its stream
//   again (a clip going back to frame 1) goes on with that stream.
// - A clip leaves the stage on RemoveObject, RemoveObject2, or when another
//   character is placed at its depth; its stream stops then, and so do the
//   clips inside it. Event sounds it started play on.
// - In each frame a timeline's own tags act first, in their order, then its
//   frame scripts (DoAction) in theirs; then the clips that were on stage
//   before the frame advance.
// - Frame actions move the timeline they run in: Stop holds it on its frame
//   (its clips go on), Play runs it again, a goto runs the target frame's
//   tags and scripts after the script that asked for it. A goto makes the
//   display list the target frame's: clips not on the target frame leave
//   the stage, those that are stay as they are, new ones run their frame
//   1; only the target frame's sounds start, and sounds keep playing.
//   NextFrame and PreviousFrame go one frame and stop; past either end they
//   only stop.
// - The main timeline plays through: a Stop there is passed over as if the
//   viewer pressed play, a gotoAndStop goes on from its target, and its run
//   ends when it would come to a frame it has played, by a goto back or by
//   playing on from there.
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
//   of that target started. Variables live on their timeline for as long as
//   it is on stage.
// - ActionScript 3 movies (FileAttributes says so): a clip's class is made
//   as the clip is placed, before its frame 1's tags act; the document
//   class when the main timeline first reaches frame 1, after its tags
//   acted; the frame scripts addFrameScript gave run where a frame's
//   DoAction scripts would.
#include "timeline_player.h"

#include "as3_machine.h"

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
// An entry of a timeline's pending scripts that is no DoAction but the
// frame the timeline entered (in the low bits), for a machine whose frame
// scripts are its own (ActionScript 3's addFrameScript). The indexes of
// DoAction tags stay far below it: their bytes are bounded.
constexpr DWORD kFrameEntered = 0x80000000;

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
    std::vector<DWORD> pending;                            // scripts to run, into SMovieModel::scripts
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
    void GotoFrame(TimelineRef timeline, DWORD frame, bool play, bool /*byClock*/) override
    {
        if (SInstance* instance = Find(timeline))
            m_player.GotoFrame(*instance, frame, play, m_time);
    }
    void GotoLabel(TimelineRef timeline, const std::string& label, bool play, bool /*byClock*/) override
    {
        SInstance* instance = Find(timeline);
        DWORD frame;
        if (instance != nullptr && instance->pTimeline != nullptr && instance->pTimeline->Label(label, &frame))
            m_player.GotoFrame(*instance, frame, play, m_time);
        else if (instance != nullptr && play)
            instance->bPlaying = true;
    }
    void NextFrame(TimelineRef timeline) override
    {
        if (SInstance* instance = Find(timeline))
            m_player.GotoFrame(*instance, instance->nFrame + 1, false, m_time);
    }
    void PreviousFrame(TimelineRef timeline) override
    {
        if (SInstance* instance = Find(timeline))
            m_player.GotoFrame(*instance, instance->nFrame > 0 ? instance->nFrame - 1 : 0, false, m_time);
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

private:
    SInstance* Find(TimelineRef ref)
    {
        const auto found = m_player.m_byRef.find(ref);
        return found != m_player.m_byRef.end() ? found->second : nullptr;
    }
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
      m_nInstances(0), m_nAwaited(0), m_bCrowded(false), m_nGotos(0), m_nChannels(0), m_host(new CHost(*this))
{
    m_root->pTimeline = &model.root;
    m_root->nKey = 0;
    m_byRef[CHost::Ref(*m_root)] = m_root.get();
    m_engines.push_back(MakeFrameScriptEngine(model));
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
    // where the last step's gotos left it. No frame plays twice, so there
    // are at most as many steps as frames.
    m_played.assign(frames, false);
    DWORD frame = 0;
    for (m_nStep = 0; frame < frames && !m_played[frame] && !m_root->bEnded; ++m_nStep) {
        const SoundTime time = FrameTime(m_nStep, m_nRate256);
        if (time >= until)
            return FrameTime(m_nStep + 1, m_nRate256);
        m_listener.PlayUntil(time);
        BeginStep(time);
        RunFrame(*m_root, frame, time);
        for (auto& child : m_root->children)
            Advance(*child.second, time);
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
        m_listener.PlayUntil(time);
        BeginStep(time);
        for (auto& child : m_root->children)
            Advance(*child.second, time);
    }
    return FrameTime(steps, m_nRate256);
}

void CTimelinePlayer::BeginStep(SoundTime time)
{
    m_nGotos = 0;
    m_host->m_time = time;
    for (const auto& engine : m_engines)
        engine->BeginFrame();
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
    const bool first = &instance == m_root.get() && !m_played[frame];
    if (&instance == m_root.get())
        m_played[frame] = true;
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
            if (found != instance.children.end()) {
                Remove(*found->second, time);
                instance.children.erase(found);
            }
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
        case STimelineEvent::kAction:
            instance.pending.push_back(event.nStart);
            break;
        }
    }
    instance.pending.push_back(kFrameEntered | frame);
    m_host->m_time = time;
    // The main timeline's frame reached for the first time: the machines
    // hear it after its tags acted, before its scripts run.
    if (first) {
        for (const auto& engine : m_engines)
            engine->FirstReached(*m_host, frame);
    }
    RunScripts(instance);
}

void CTimelinePlayer::RunScripts(SInstance& instance)
{
    // A goto in a script queues the target frame's scripts behind it.
    if (instance.bRunning)
        return;
    instance.bRunning = true;
    for (size_t i = 0; i < instance.pending.size(); ++i) {
        if (i >= kMaxScriptRuns) {
            m_listener.LeftOut("frame scripts beyond 256 that a timeline's gotos run in one frame");
            m_counts.nLeftOut += instance.pending.size() - i;
            break;
        }
        const DWORD entry = instance.pending[i];
        for (const auto& engine : m_engines) {
            if ((entry & kFrameEntered) != 0)
                engine->FrameEntered(*m_host, CHost::Ref(instance), entry & ~kFrameEntered);
            else
                engine->RunScript(*m_host, CHost::Ref(instance), entry);
        }
    }
    instance.pending.clear();
    instance.bRunning = false;
}

void CTimelinePlayer::GotoFrame(SInstance& instance, DWORD frame, bool play, SoundTime time)
{
    const DWORD frames = instance.pTimeline != nullptr ? instance.pTimeline->nFrames : 0;
    if (frames == 0)
        return;
    frame = std::min(frame, frames - 1);
    if (&instance == m_root.get()) {
        play = true;
        if (frame != instance.nFrame && m_played[frame])
            instance.bEnded = true;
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
            Remove(*it->second, time);
            it = instance.children.erase(it);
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
                    Remove(*it->second, time);
                    it = instance.children.erase(it);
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
        Remove(*found->second, time);
        parent.children.erase(found);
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
}

void CTimelinePlayer::Remove(SInstance& instance, SoundTime time)
{
    for (auto& child : instance.children)
        Remove(*child.second, time);
    instance.children.clear();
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
