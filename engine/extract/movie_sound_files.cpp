// The sounds are those of the model's inventory, and the bytes written are
// those the model knows by where they lie: the stream sound of the movie
// and of its clips and the event file are written in the order their tags
// stand in the movie (so a file that cannot be written stops the work where
// a walk over the tags would), each sound on the inventory's line of its
// first tag; with bEach the sounds are then written each into the file
// named for it. A stream's head takes effect where its tag stands: blocks
// before a timeline's first head are MP3, as the window takes them. For WAV
// and FLAC every sound is decoded, MP3 too, an event sound less the
// SeekSamples its data starts with.
#include "movie_sound_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "event_sound.h"
#include "file_range.h"
#include "movie_model.h"
#include "mp3_length.h"
#include "output_set.h"
#include "same_file.h"
#include "sound_facts.h"
#include "sound_file.h"
#include "sound_source.h"
#include "swf.h"
#include "work_progress.h"

namespace {

// What a file of encoded MP3 plays: its frames, the encoder's delay and
// padding included, as a player without gapless information plays them.
void TakeFileLength(const std::string& path, SSoundFacts* facts)
{
    CRawFile file;
    if (!file.Open(path.c_str(), FILE_READ_DATA))
        return;
    CMp3Length length;
    ReadFileRange(file, 0, 0xFFFFFFFF, [&](const BYTE* data, DWORD count) {
        length.Feed(data, count);
        return true;
    });
    length.Into(facts);
}

// One output file and the sound on its way into it.
struct COutput {
    COutput() : source(file) {}
    CSoundFile file;
    CSoundSource source;
    std::string path;
    bool decoding = false;
    unsigned long long decodedFrames = 0;  // of the sounds finished so far
};

// A stream: the movie's own or one clip's, as a timeline of the model
// holds it.
struct CStream {
    DWORD sprite = kTopLevel;           // or the clip's id
    size_t entry = SIZE_MAX;            // its line in the list
    const SStreamHead* head = nullptr;  // the latest head met, null before the first
    unsigned long long data = 0;        // bytes of sound data written or fed, after the blocks' leads
    std::unique_ptr<COutput> out;
};

// One sound tag of the movie, where it lies: a head or a block of a stream,
// or a DefineSound.
struct SSoundTag {
    DWORD nOffset = 0;
    CStream* pStream = nullptr;               // a head or block of it; null for a DefineSound
    const STimelineEvent* pEvent = nullptr;   // the head or block
    size_t nLine = SIZE_MAX;                  // a DefineSound's line in the list
    const SSoundDefinition* pSound = nullptr;  // the DefineSound; null when cut short before its id
};

class CSoundWriter {
public:
    CSoundWriter(CSwf& swf, const SMovieModel& model, const SMovieSoundFiles& settings, SMovieSounds& result)
        : m_swf(swf), m_model(model), m_settings(settings), m_choices(settings.choices), m_result(result)
    {
        Gather();
    }

    // The streams, the clips and the event file, in the movie's order.
    bool WriteInOrder()
    {
        CStream* clip = nullptr;  // the clip whose tags come now, until its sprite ends
        for (const SSoundTag& tag : m_tags) {
            if (clip != nullptr && tag.pStream != clip) {
                if (!EndClip(*clip))
                    return false;
                clip = nullptr;
            }
            bool go;
            if (tag.pStream == nullptr) {
                go = DefineSound(tag);
            } else {
                if (tag.pStream->sprite != kTopLevel)
                    clip = tag.pStream;
                else
                    Frames(tag.pEvent->nFrame);
                go = tag.pEvent->kind == STimelineEvent::kStreamHead ? StreamHead(*tag.pStream, *tag.pEvent)
                                                                      : StreamBlock(*tag.pStream, *tag.pEvent);
            }
            if (!go)
                return false;
        }
        if (clip != nullptr && !EndClip(*clip))
            return false;
        Frames(m_model.root.nFrames);
        return true;
    }

    // Ends the movie's stream and the event file; moves an event file
    // without a stream file to the output name, as the window does.
    bool Finish()
    {
        // After a failure the files are closed as they stand.
        if (m_result.failure.kind != SwfFailure::kNone)
            return false;
        if (!EndStream(m_top))
            return false;
        if (m_event) {
            if (!m_event->file.Close())
                return WriteFailed(*m_event);
            if (m_event->file.Created() && !Created(m_top.out)) {
                const std::string mainPath = m_settings.folderText + m_settings.stem + m_extension;
                // Never replaces a file at the output name.
                const bool moved = m_settings.pOutput != nullptr
                                       ? m_settings.pOutput->Rename(m_event->path, mainPath)
                                       : MoveFileA(m_event->path.c_str(), mainPath.c_str()) != FALSE;
                if (moved) {
                    for (SMovieSound& entry : m_result.sounds) {
                        if (entry.file == m_event->path)
                            entry.file = mainPath;
                    }
                    m_event->path = mainPath;
                }
            }
        }
        return true;
    }

    // With bEach: each DefineSound whose head is whole into the file named
    // for it, in the movie's order; the names are all taken first.
    void WriteEach()
    {
        std::vector<std::pair<const SSoundTag*, std::string>> sounds;
        for (const SSoundTag& tag : m_tags) {
            if (tag.pStream != nullptr || tag.pSound == nullptr)
                continue;
            const SSoundItem& item = m_result.sounds[tag.nLine].item;
            const std::string name = m_settings.pNames != nullptr
                                         ? m_settings.pNames->SoundFile(item)
                                         : m_settings.stem + "_sound" + std::to_string(item.nId) + m_extension;
            sounds.emplace_back(&tag, m_settings.folderText + name);
        }
        for (size_t i = 0; i < sounds.size(); ++i) {
            COutput out;
            out.path = sounds[i].second;
            if (!OpenFile(out))
                return;
            const SSoundTag& tag = *sounds[i].first;
            const bool ok = WriteSound(*tag.pSound, out, m_result.sounds[tag.nLine]);
            if (m_settings.pProgress != nullptr)
                m_settings.pProgress->Part(i + 1, sounds.size());
            if (!ok || !(out.file.Close() || WriteFailed(out)))
                return;
        }
    }

    // The files written, each once: the movie's own file first, then its
    // event file, then the clips' and the sounds' in the movie's order.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> written;
        if (Created(m_top.out))
            written.push_back(m_top.out->path);
        if (Created(m_event))
            written.push_back(m_event->path);
        for (const SMovieSound& entry : m_result.sounds) {
            const bool own = entry.item.kind == SSoundItem::kClip || (entry.item.kind == SSoundItem::kEvent && m_choices.bEach);
            if (own && !entry.file.empty())
                written.push_back(entry.file);
        }
        return written;
    }

    // A file that holds one encoded sound is told by its own length; MP3
    // passed through was measured on the way. WAV and FLAC hold what was
    // decoded.
    void MeasureEncoded()
    {
        if (m_choices.format != EAudioFormat::kMp3)
            return;
        for (SMovieSound& entry : m_result.sounds) {
            const bool own = entry.item.kind != SSoundItem::kEvent || m_choices.bEach;
            if (own && !entry.file.empty() && entry.item.facts.szFormat != nullptr &&
                std::string(entry.item.facts.szFormat) != "mp3" && entry.file != m_result.failure.path)
                TakeFileLength(m_settings.pOutput != nullptr ? m_settings.pOutput->Current(entry.file) : entry.file,
                               &entry.item.facts);
        }
    }

private:
    // The streams of the model's timelines, each on the inventory's line
    // of its first block, and the DefineSounds on theirs; their tags in
    // the movie's order.
    void Gather()
    {
        std::map<DWORD, size_t> lines;  // the streams' lines by where their first blocks lie
        for (size_t i = 0; i < m_result.sounds.size(); ++i) {
            if (m_result.sounds[i].item.kind != SSoundItem::kEvent)
                lines.emplace(m_result.sounds[i].item.nOffset, i);
        }
        // At most every event of every timeline and every sound: one
        // allocation for a movie of hundreds of thousands of blocks.
        size_t most = m_model.root.events.size() + m_result.sounds.size();
        for (const auto& clip : m_model.clips)
            most += clip.second.events.size();
        for (const STimeline& clip : m_model.shadowedClips)
            most += clip.events.size();
        m_tags.reserve(most);
        AddStream(m_model.root, m_top, lines);
        for (const auto& clip : m_model.clips)
            AddStream(clip.second, Clip(), lines);
        for (const STimeline& clip : m_model.shadowedClips)
            AddStream(clip, Clip(), lines);
        size_t next = 0;  // the next definition of the model
        for (size_t i = 0; i < m_result.sounds.size(); ++i) {
            const SSoundItem& item = m_result.sounds[i].item;
            if (item.kind != SSoundItem::kEvent)
                continue;
            SSoundTag tag;
            tag.nOffset = item.nOffset;
            tag.nLine = i;
            if (item.nId >= 0 && next < m_model.sounds.size())
                tag.pSound = &m_model.sounds[next++];
            m_tags.push_back(tag);
        }
        const auto before = [](const SSoundTag& a, const SSoundTag& b) { return a.nOffset < b.nOffset; };
        // Often in order already: one stream and no clips or sounds after it.
        if (!std::is_sorted(m_tags.begin(), m_tags.end(), before))
            std::stable_sort(m_tags.begin(), m_tags.end(), before);
    }

    CStream& Clip()
    {
        m_clips.emplace_back(new CStream);
        return *m_clips.back();
    }

    // A timeline's heads and blocks, when it has blocks.
    void AddStream(const STimeline& timeline, CStream& stream, const std::map<DWORD, size_t>& lines)
    {
        const auto first = std::find_if(timeline.events.begin(), timeline.events.end(), [](const STimelineEvent& event) {
            return event.kind == STimelineEvent::kStreamBlock;
        });
        const auto line = first != timeline.events.end() ? lines.find(first->nOffset) : lines.end();
        if (line == lines.end())
            return;
        stream.entry = line->second;
        const SSoundItem& item = m_result.sounds[stream.entry].item;
        stream.sprite = item.kind == SSoundItem::kClip ? static_cast<DWORD>(item.nId) : kTopLevel;
        for (const STimelineEvent& event : timeline.events) {
            if (event.kind != STimelineEvent::kStreamHead && event.kind != STimelineEvent::kStreamBlock)
                continue;
            SSoundTag tag;
            tag.nOffset = event.nOffset;
            tag.pStream = &stream;
            tag.pEvent = &event;
            m_tags.push_back(tag);
        }
    }

    // The movie's own timeline has come to frame.
    void Frames(DWORD frame)
    {
        if (frame <= m_nFrames)
            return;
        m_nFrames = frame;
        if (m_settings.pProgress != nullptr)
            m_settings.pProgress->Part(frame, m_swf.m_nFrameCount);
    }

    bool StreamHead(CStream& stream, const STimelineEvent& event)
    {
        // A new head ends the sound decoded so far, as in the window's files.
        if (stream.out && !EndSound(*stream.out))
            return false;
        stream.head = &event.head;
        return true;
    }

    bool StreamBlock(CStream& stream, const STimelineEvent& block)
    {
        if ((stream.sprite != kTopLevel && !m_choices.bSprites) || (stream.sprite == kTopLevel && m_choices.bSoundtrack))
            return true;
        if (!stream.out) {
            const std::string name = stream.sprite == kTopLevel ? m_settings.stem + m_extension
                                                                : ClipFile(static_cast<WORD>(stream.sprite));
            if (!Open(stream.out, name))
                return false;
        }
        COutput& out = *stream.out;
        const SSoundFormat format = StreamBlockFormat(stream.head);
        const DWORD lead = StreamBlockLead(format, block.nLength);
        auto read = [&](auto write) {
            return ReadFileRange(m_swf.m_file, block.nOffset + lead, block.nLength - lead, m_buffer,
                                 [&](const BYTE* data, DWORD count) {
                                     const bool written = write(data, count);
                                     if (written)
                                         stream.data += count;
                                     return written;
                                 });
        };
        bool written;
        if (format.nFormat == kSoundMp3 && !out.file.TakesPcm()) {
            written = read([&](const BYTE* data, DWORD count) { return out.file.WriteMp3(data, count); });
        } else {
            if (!out.decoding) {
                out.source.Start(format);
                out.decoding = true;
            }
            written = read([&](const BYTE* data, DWORD count) { return out.source.Feed(data, count); });
            written = written && out.source.EndBlock();
        }
        if (out.file.Created())
            m_result.sounds[stream.entry].file = out.path;
        return written || WriteFailed(out);
    }

    bool DefineSound(const SSoundTag& tag)
    {
        if (tag.pSound == nullptr) {
            // Cut short before its id: nothing of it is left to write. With
            // --soundtrack alone no event sound is to be written.
            if (m_choices.bEach || !m_choices.bSoundtrack) {
                m_result.sounds[tag.nLine].bSilent = true;
                m_result.sounds[tag.nLine].reason = SSilentSound::kCutHead;
            }
            return true;
        }
        // With bEach the sounds wait for their names.
        if (m_choices.bEach || m_choices.bSoundtrack)
            return true;
        if (!m_event && !Open(m_event, m_settings.stem + "_event" + m_extension))
            return false;
        return WriteSound(*tag.pSound, *m_event, m_result.sounds[tag.nLine]);
    }

    // Writes one DefineSound's data into out; the entry names the file when
    // the sound reached it, else says why it gave nothing. Decoded sound's
    // facts become what the decoder found.
    bool WriteSound(const SSoundDefinition& sound, COutput& out, SMovieSound& entry)
    {
        const SEventSoundWritten written = WriteEventSound(sound, m_swf.m_file, m_buffer, out.file, out.source);
        if (!written.bWritten)
            return WriteFailed(out);
        if (written.bDecoded && out.source.Rate() != 0) {
            entry.item.facts.nSamples = out.source.Frames();
            entry.item.facts.nRate = out.source.Rate();
        }
        if (written.bSilent) {
            entry.bSilent = true;
            entry.reason = written.reason;
        } else {
            entry.file = out.path;
        }
        return true;
    }

    static bool Created(const std::unique_ptr<COutput>& out) { return out && out->file.Created(); }

    bool Open(std::unique_ptr<COutput>& out, const std::string& name)
    {
        out.reset(new COutput);
        out->path = m_settings.folderText + name;
        return OpenFile(*out);
    }

    // Names out's file, which its first byte creates; never the movie itself.
    bool OpenFile(COutput& out)
    {
        if (IsSameFile(out.path.c_str(), m_swf.m_szPath.c_str()))
            return Fail(SwfFailure::kOutputIsSource, out.path, 0);
        out.file.Open(out.path.c_str(), m_choices.format, m_settings.pOutput);
        return true;
    }

    bool WriteFailed(COutput& out)
    {
        m_result.failure = OutputFailure(out.path, out.file.Created(), out.file.GetError(), out.file.GetErrorText());
        return false;
    }

    bool Fail(SwfFailure::Kind kind, const std::string& path, DWORD error)
    {
        m_result.failure.kind = kind;
        m_result.failure.path = path;
        m_result.failure.error = error;
        return false;
    }

    // Ends the sound being decoded into out, counting its sample frames.
    bool EndSound(COutput& out)
    {
        if (!out.decoding)
            return true;
        out.decoding = false;
        if (!out.source.Finish())
            return WriteFailed(out);
        out.decodedFrames += out.source.Frames();
        return true;
    }

    // Ends a stream: its file closed, its line naming the file or why it
    // gave nothing, and for decoded sound the sample frames and rate the
    // decoder found.
    bool EndStream(CStream& stream)
    {
        if (!stream.out)
            return true;
        const bool decoded = stream.out->decoding || stream.out->decodedFrames > 0;
        if (!EndSound(*stream.out))
            return false;
        if (!stream.out->file.Close())
            return WriteFailed(*stream.out);
        SMovieSound& entry = m_result.sounds[stream.entry];
        if (stream.out->file.Created()) {
            entry.file = stream.out->path;
        } else {
            entry.bSilent = true;
            entry.reason = WhySilent(StreamBlockFormat(stream.head), stream.data);
        }
        if (decoded) {
            SSoundFacts& facts = entry.item.facts;
            facts.nSamples = stream.out->decodedFrames;
            if (stream.out->source.Rate() != 0)
                facts.nRate = stream.out->source.Rate();
        }
        return true;
    }

    // A clip's stream ends with its sprite, where the tags of another
    // stream or sound follow; its file is done with.
    bool EndClip(CStream& clip)
    {
        if (!EndStream(clip))
            return false;
        clip.out.reset();
        return true;
    }

    std::string ClipFile(WORD id)
    {
        return m_settings.pNames != nullptr ? m_settings.pNames->ClipFile(id)
                                            : m_settings.stem + "_clip" + std::to_string(id) + m_extension;
    }

    CSwf& m_swf;
    const SMovieModel& m_model;
    const SMovieSoundFiles& m_settings;
    const SSoundChoices& m_choices;
    SMovieSounds& m_result;
    CStream m_top;
    std::vector<std::unique_ptr<CStream>> m_clips;
    std::vector<SSoundTag> m_tags;  // in the movie's order
    std::unique_ptr<COutput> m_event;
    CReadBuffer m_buffer;  // every body of the movie is read through it
    DWORD m_nFrames = 0;   // of the movie's own timeline, told so far
    const std::string m_extension = AudioFormatExtension(m_choices.format);
};

}  // namespace

SSilentSound SMovieSound::Silent() const
{
    const SSilentSound::Kind kind = item.kind == SSoundItem::kStream  ? SSilentSound::kStream
                                    : item.kind == SSoundItem::kEvent ? SSilentSound::kEvent
                                                                      : SSilentSound::kClip;
    return {kind, item.nId, reason};
}

std::vector<SMovieSound> ListMovieSounds(const SMovieModel& model)
{
    std::vector<SMovieSound> sounds(model.inventory.size());
    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i].item = model.inventory[i];
    return sounds;
}

SMovieSounds WriteMovieSounds(CSwf& swf, const SMovieModel& model, const SMovieSoundFiles& settings)
{
    SMovieSounds result;
    result.sounds = ListMovieSounds(model);
    if (swf.m_file.m_hFile == INVALID_HANDLE_VALUE || swf.m_nTagOffset <= 0)
        return result;
    CSoundWriter writer(swf, model, settings, result);
    // What was written stays, as the engine leaves it after a failure.
    const bool ok = writer.WriteInOrder() && writer.Finish();
    if (settings.pProgress != nullptr)
        settings.pProgress->EndStep();
    if (ok && settings.choices.bEach)
        writer.WriteEach();
    if (settings.pProgress != nullptr)
        settings.pProgress->EndStep();
    writer.MeasureEncoded();
    for (const std::string& path : writer.Written()) {
        if (result.failure.kind == SwfFailure::kNone || path != result.failure.path)
            result.written.push_back(path);
    }
    return result;
}
