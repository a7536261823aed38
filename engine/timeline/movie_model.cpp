// The model is gathered by the tag walk with the timeline's tags asked for;
// tags that cannot be read whole are left out of it. Stream blocks before a
// timeline's first SoundStreamHead play as the stream that head starts, as
// a player plays them: the head is moved to before the first of them.
#include "movie_model.h"

#include "abc_file.h"
#include "ascii_case.h"

#include <algorithm>
#include <cstdint>

namespace {

// Turns the callbacks of one pass over the tags into an SMovieModel. What a timeline acts on
// becomes an STimelineEvent, stamped by Add with the frames its timeline has finished so far, so
// events fall into frame order without a sort. Scripts, names and sound starts go into lists of
// the model's, and the event holds an index into them. Top-level tags go to the root timeline, a
// sprite's tags to the clip OnSpriteStart opened. The sound tags also feed the inventory, whose
// entries Finish names once the walk has gathered the exports, so it has to be called last.
class CModelWalk final : public ITagVisitor {
public:
    explicit CModelWalk(SMovieModel& model) : m_model(model), m_inventory(model.inventory) {}

    void Finish() { m_inventory.Name(m_model.exportNames); }

    bool OnShowFrame() override
    {
        // The count goes up after a frame's tags were seen, so events before the first ShowFrame
        // carry frame 0, those before the second frame 1.
        ++m_model.root.nFrames;
        return true;
    }

    bool OnSpriteStart(WORD id) override
    {
        m_inventory.SpriteStart();
        // A second sprite of one id is walked into a timeline no one plays,
        // kept for the stream it may hold.
        if (m_model.clips.find(id) == m_model.clips.end()) {
            m_pClip = &m_model.clips[id];
        } else {
            m_model.shadowedClips.emplace_back();
            // Growing this vector may move its elements, so the pointer is good only until the
            // next such sprite, which sets it anew here.
            m_pClip = &m_model.shadowedClips.back();
        }
        // Each clip has a stream of its own: without this reset an earlier clip's head would count
        // as this one's, and nFirstBlock would index another timeline's events.
        m_clipStream = SStreamStart();
        return true;
    }

    bool OnSpriteEnd(WORD) override
    {
        m_pClip = nullptr;
        return true;
    }

    bool OnStreamHead(DWORD sprite, const SStreamHead& head) override
    {
        STimelineEvent event;
        event.kind = STimelineEvent::kStreamHead;
        event.head = head;
        event.nOffset = head.nOffset;
        SStreamStart& stream = StreamOf(sprite);
        STimeline* timeline = TimelineOf(sprite);
        if (!stream.bHead && stream.nFirstBlock != SIZE_MAX && timeline != nullptr) {
            // With the events place, block, block, nFirstBlock is 1 and the head goes in at index
            // 1: place, head, block, block.
            const auto at = timeline->events.begin() + static_cast<std::ptrdiff_t>(stream.nFirstBlock);
            // The moved head takes the frame of the block it now precedes, which keeps the events
            // in frame order for the player's binary search. It is read before the insert, which
            // invalidates the iterator.
            event.nFrame = at->nFrame;
            timeline->events.insert(at, event);
        } else {
            Add(sprite, event);
        }
        // Set in both cases, so that later heads stay where they stand among the events.
        stream.bHead = true;
        m_inventory.StreamHead(sprite, head);
        return true;
    }

    bool OnStreamBlock(DWORD sprite, CTagBody& body) override
    {
        STimelineEvent event;
        event.kind = STimelineEvent::kStreamBlock;
        event.nOffset = body.Offset();
        event.nLength = body.Left();
        SStreamStart& stream = StreamOf(sprite);
        const STimeline* timeline = TimelineOf(sprite);
        // Only the first block before a head is noted. Its index stays right because events are
        // only appended until that head is inserted.
        if (!stream.bHead && stream.nFirstBlock == SIZE_MAX && timeline != nullptr)
            stream.nFirstBlock = timeline->events.size();
        Add(sprite, event);
        // The inventory reads from the body, so where the block lies is taken above, before this
        // call.
        m_inventory.StreamBlock(sprite, body);
        return true;
    }

    bool OnDefineSound(const SDefineSound& sound, CTagBody& data) override
    {
        // A sound cut short in its head is listed in the inventory but gets no definition, so
        // nothing can start it.
        if (!sound.bComplete) {
            m_inventory.DefineSound(sound, data);
            return true;
        }
        SSoundDefinition definition;
        definition.nId = sound.nId;
        definition.format = sound.format;
        definition.nSampleCount = sound.nSampleCount;
        definition.nOffset = data.Offset();
        definition.nLength = data.Left();
        // The size before the push is the index the definition is about to get: the first sound
        // gets 0. emplace leaves an id already there alone, so the first definition wins.
        m_model.soundById.emplace(sound.nId, m_model.sounds.size());
        m_model.sounds.push_back(definition);
        m_inventory.DefineSound(sound, data);
        return true;
    }

    bool OnExport(WORD id, const BYTE* name, DWORD length) override
    {
        const std::string text(reinterpret_cast<const char*>(name), length);
        m_model.exportNames.emplace(id, text);
        m_model.classes.emplace(text, id);
        return true;
    }

    bool OnSymbolClass(WORD id, const BYTE* name, DWORD length) override
    {
        m_model.symbolClasses.emplace(id, std::string(reinterpret_cast<const char*>(name), length));
        // A symbol class also counts as an export, so sounds can be found and named by their
        // class.
        return OnExport(id, name, length);
    }

    bool OnTimelineTag(DWORD sprite, DWORD code, CTagBody& body) override
    {
        STimelineEvent event;
        switch (code) {
        case kTagPlaceObject:
        case kTagPlaceObject2:
        case kTagPlaceObject3: {
            SPlacement placement;
            if (!ReadPlacement(body, code, m_model.nVersion, Room(), &placement))
                return true;
            event.kind = STimelineEvent::kPlace;
            event.nDepth = placement.nDepth;
            event.bHasCharacter = placement.bHasCharacter;
            event.nCharacter = placement.nCharacter;
            if (!placement.name.empty()) {
                m_model.names.push_back(std::move(placement.name));
                // Taken after the push, so it is the index plus 1: the first name gives 1, and 0
                // is left to mean no name.
                event.nStart = static_cast<DWORD>(m_model.names.size());
            }
            for (SPlacement::SClipAction& action : placement.clipActions) {
                m_model.bScripted = true;
                const DWORD script = Keep(std::move(action.actions));
                // A load handler runs with its clip's frame 1; the
                // others wait on events.
                if ((action.nEvents & kClipEventLoad) != 0 && event.nOffset == 0)
                    event.nOffset = script + 1;
                // A handler for load and for another event too is listed here as well as in the
                // placing event.
                if ((action.nEvents & ~kClipEventLoad) != 0)
                    m_model.eventScripts.push_back(script);
            }
            m_model.bUnreadEvents |= placement.bUnreadClipActions;
            break;
        }
        case kTagRemoveObject:
        case kTagRemoveObject2:
            if (!ReadRemoval(body, code, &event.nDepth))
                return true;
            event.kind = STimelineEvent::kRemove;
            break;
        case kTagStartSound:
        case kTagStartSound2: {
            SStartSound start;
            if (!ReadStartSound(body, code == kTagStartSound2, &start))
                return true;
            event.kind = STimelineEvent::kStartSound;
            // Taken before the push, so here it is the plain index, unlike a placement's name.
            event.nStart = static_cast<DWORD>(m_model.starts.size());
            m_model.starts.push_back(std::move(start));
            break;
        }
        case kTagDefineButton:
            // Its actions follow its records, which are not read.
            m_model.bUnreadEvents = true;
            return true;
        case kTagDefineButton2: {
            std::vector<std::vector<BYTE>> actions;
            if (ReadButtonActions(body, Room(), &actions)) {
                for (std::vector<BYTE>& bytes : actions)
                    m_model.eventScripts.push_back(Keep(std::move(bytes)));
            }
            return true;
        }
        case kTagDefineButtonSound: {
            WORD button;
            int sounds;
            if (ReadButtonSounds(body, &button, &sounds) && sounds > 0)
                m_model.buttonSounds[button] += sounds;
            return true;
        }
        case kTagFrameLabel: {
            std::string label;
            STimeline* timeline = TimelineOf(sprite);
            if (timeline != nullptr && ReadName(body, &label))
                timeline->labels.emplace(LowerAscii(label), timeline->nFrames);
            return true;
        }
        case kTagDoAction:
            m_model.bScripted = true;
            // FileAttributes comes first: in an ActionScript 3 movie a
            // player runs no AVM1 script at all.
            if (m_model.bAs3)
                return true;
            event.kind = STimelineEvent::kAction;
            event.nStart = Script(body);
            break;
        case kTagDoInitAction: {
            m_model.bScripted = true;
            if (m_model.bAs3)
                return true;
            BYTE id[2];
            // The two bytes of the sprite id come off first, so that Script keeps only the actions
            // after them.
            if (body.Read(id, sizeof id) == sizeof id && sprite == kTopLevel)
                m_model.initScripts.emplace_back(m_model.root.nFrames, Script(body));
            return true;
        }
        case kTagDoAbc:
        case kTagDoAbc2:
            m_model.bScripted = true;
            m_model.bAbc = true;
            m_model.abcFiles.push_back(Abc(body, code == kTagDoAbc2));
            return true;
        case kTagFileAttributes: {
            constexpr BYTE kActionScript3 = 0x08;
            BYTE flags;
            if (sprite == kTopLevel && body.Read(&flags, 1) == 1)
                m_model.bAs3 = (flags & kActionScript3) != 0;
            return true;
        }
        default:  // ShowFrame inside a clip
            // Any code without a case above counts as a frame here, so a further tag handed on by
            // the walk needs its own case.
            if (m_pClip != nullptr && sprite != kTopLevel)
                ++m_pClip->nFrames;
            return true;
        }
        // Reached only by the cases that break with a filled event; the others return before it.
        Add(sprite, event);
        return true;
    }

private:
    // Whether a timeline's stream had its first head, and where its first
    // block before that head stands among the timeline's events.
    struct SStreamStart {
        bool bHead = false;
        // SIZE_MAX stands for no block yet, as 0 is a valid index.
        size_t nFirstBlock = SIZE_MAX;
    };

    STimeline* TimelineOf(DWORD sprite) { return sprite == kTopLevel ? &m_model.root : m_pClip; }
    SStreamStart& StreamOf(DWORD sprite) { return sprite == kTopLevel ? m_rootStream : m_clipStream; }
    // The rest of the body kept as a script, within the bounds; its index.
    DWORD Script(CTagBody& body)
    {
        std::vector<BYTE> bytes(std::min<size_t>(body.Left(), Room()));
        // Cuts the buffer to what was really read, when the file holds less than the tag declares.
        bytes.resize(body.Read(bytes.data(), static_cast<DWORD>(bytes.size())));
        return Keep(std::move(bytes));
    }
    // What the next script may hold within the bounds.
    size_t Room() const
    {
        // The inner min keeps the unsigned subtraction from wrapping. With 31.5 MB kept, 0.5 MB is
        // left for the next script; with 32 MB or more, nothing.
        return std::min(kMaxScriptBytes, kMaxScriptsBytes - std::min(kMaxScriptsBytes, m_nScriptBytes));
    }
    DWORD Keep(std::vector<BYTE> bytes)
    {
        // Counted before the move empties bytes. An empty script is stored too, so the index
        // returned always names an entry.
        m_nScriptBytes += bytes.size();
        m_model.scripts.push_back(std::move(bytes));
        return static_cast<DWORD>(m_model.scripts.size() - 1);
    }

    // The abcFile of a DoABC, within the bounds: what follows DoABC2's flags
    // and name. One whose name runs to the end is kept empty, which reads as
    // cut short.
    std::vector<BYTE> Abc(CTagBody& body, bool named)
    {
        const size_t room = kMaxAbcFilesBytes - std::min(kMaxAbcFilesBytes, m_nAbcBytes);
        std::vector<BYTE> bytes(std::min<size_t>({body.Left(), kMaxAbcBytes, room}));
        bytes.resize(body.Read(bytes.data(), static_cast<DWORD>(bytes.size())));
        size_t start = 0;
        if (named && !AbcStart(bytes.data(), bytes.size(), &start))
            start = bytes.size();
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
        // Counted after the cut, so DoABC2's flags and name use up none of the total.
        m_nAbcBytes += bytes.size();
        return bytes;
    }

    void Add(DWORD sprite, STimelineEvent& event)
    {
        STimeline* timeline = TimelineOf(sprite);
        // A clip's tag with no clip open is dropped.
        if (timeline == nullptr)
            return;
        event.nFrame = timeline->nFrames;
        timeline->events.push_back(event);
    }

    SMovieModel& m_model;
    CSoundInventory m_inventory;
    // The clip being walked, null outside a sprite.
    STimeline* m_pClip = nullptr;
    // Kept apart from the clip's, since sprites may stand between the movie's own stream blocks.
    SStreamStart m_rootStream;
    SStreamStart m_clipStream;
    size_t m_nScriptBytes = 0;
    size_t m_nAbcBytes = 0;
};

}  // namespace

const SSoundDefinition* SMovieModel::Sound(WORD id) const
{
    const auto found = soundById.find(id);
    // The pointer leads into a vector, so it holds only while no sound is added.
    return found != soundById.end() ? &sounds[found->second] : nullptr;
}

bool STimeline::Label(const std::string& label, DWORD* frame) const
{
    const auto found = labels.find(LowerAscii(label));
    if (found == labels.end())
        return false;
    *frame = found->second;
    return true;
}

const STimeline* SMovieModel::Clip(WORD id) const
{
    const auto found = clips.find(id);
    return found != clips.end() ? &found->second : nullptr;
}

BOOL BuildMovieModel(CRawFile& file, DWORD tagOffset, SMovieModel* model)
{
    *model = SMovieModel();
    // The version byte follows the signature.
    BYTE version = 0;
    // Read before the walk, because ReadPlacement is given the version. When the byte cannot be
    // read, nVersion stays 0.
    if (file.Seek(3, FILE_BEGIN) == 3 && file.Read(&version, 1) == 1)
        model->nVersion = version;
    CModelWalk walk(*model);
    const BOOL read = WalkTags(file, tagOffset, walk, kWalkSprites | kWalkExports | kWalkTimeline);
    // Done even when the walk failed, so that sounds gathered up to there still get their names.
    walk.Finish();
    return read;
}
