// The rules of the timeline, as a player follows them without scripts:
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
// - In each frame a timeline's own tags act first, in their order; then the
//   clips that were on stage before the frame advance.
// - After the main timeline's last frame the clips then on stage play on,
//   a frame at a time at the movie's rate, until each of them has reached
//   its last frame once (a looping clip that reached it before counts at
//   once) or left the stage; clips placed meanwhile play along but hold
//   nothing open. A clip that never reaches its last frame holds the track
//   open for at most its frame count, so the run-out lasts at most as many
//   frames as the longest of those clips has.
#include "timeline_player.h"

#include <algorithm>
#include <map>

namespace {

// Clips within clips beyond this, or more clips on stage at once, are not
// placed: a movie that places a clip inside itself would never end.
constexpr int kMaxNesting = 64;
constexpr size_t kMaxInstances = 4096;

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
    int nNesting = 0;
    std::map<WORD, std::unique_ptr<SInstance>> children;  // by depth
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
      m_nInstances(0), m_nAwaited(0), m_bCrowded(false)
{
    m_root->pTimeline = &model.root;
}

CTimelinePlayer::~CTimelinePlayer() = default;

SoundTime CTimelinePlayer::PlayAll()
{
    const DWORD frames = m_model.root.nFrames;
    for (DWORD k = 0; k < frames; ++k) {
        m_nStep = k;
        const SoundTime time = FrameTime(k, m_nRate256);
        m_listener.PlayUntil(time);
        RunFrame(*m_root, k, time);
        for (auto& child : m_root->children)
            Advance(*child.second, time);
    }
    // The run-out: the main timeline stays on its last frame.
    unsigned long long steps = frames;
    const DWORD bound = Await(*m_root);
    for (DWORD i = 0; i < bound && m_nAwaited > 0; ++i, ++steps) {
        m_nStep = steps;
        const SoundTime time = FrameTime(steps, m_nRate256);
        m_listener.PlayUntil(time);
        for (auto& child : m_root->children)
            Advance(*child.second, time);
    }
    return FrameTime(steps, m_nRate256);
}

DWORD CTimelinePlayer::Await(SInstance& instance)
{
    DWORD bound = 0;
    for (auto& child : instance.children) {
        SInstance& clip = *child.second;
        if (clip.pTimeline != nullptr && clip.pTimeline->nFrames > 0 && !clip.bReachedLast) {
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

void CTimelinePlayer::RunFrame(SInstance& instance, DWORD frame, SoundTime time)
{
    instance.nFrame = frame;
    const STimeline& timeline = *instance.pTimeline;
    if (frame >= timeline.nFrames)
        return;
    if (frame + 1 == timeline.nFrames) {
        instance.bReachedLast = true;
        Release(instance);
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
            Start(m_model.starts[event.nStart], time);
            break;
        case STimelineEvent::kPlace:
            Place(instance, event, frame, time);
            break;
        case STimelineEvent::kRemove: {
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
        }
    }
}

void CTimelinePlayer::Advance(SInstance& instance, SoundTime time)
{
    // Placed in this very frame: its frame 1 has run already.
    if (instance.nCreated == m_nStep || instance.pTimeline == nullptr)
        return;
    const DWORD frames = instance.pTimeline->nFrames;
    if (frames > 1) {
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
    ++m_nInstances;
    SInstance& placed = *child;
    parent.children[event.nDepth] = std::move(child);
    if (placed.pTimeline != nullptr)
        RunFrame(placed, 0, time);
}

void CTimelinePlayer::Remove(SInstance& instance, SoundTime time)
{
    for (auto& child : instance.children)
        Remove(*child.second, time);
    instance.children.clear();
    if (instance.bHasStream)
        m_listener.StreamEnd(instance.nKey, time);
    Release(instance);
    --m_nInstances;
}

void CTimelinePlayer::Start(const SStartSound& start, SoundTime time)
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
    m_listener.StartSound(*sound, start.info, time);
}
