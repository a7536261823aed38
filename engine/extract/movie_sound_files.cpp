// The sounds are those of the model's inventory. One walk writes the stream
// sound of the movie and of its clips and the event file as it goes, each
// sound on the inventory's line of the same place (the n-th DefineSound on
// the n-th event line, and so on); with bEach the sounds are written by a
// second walk, over the sound tags only, into the files named for them. A
// movie without DefineSound needs no second walk. For WAV and FLAC every
// sound is decoded, MP3 too, an event sound less the SeekSamples its data
// starts with.
#include "movie_sound_files.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "event_sound.h"
#include "movie_model.h"
#include "mp3_length.h"
#include "output_set.h"
#include "same_file.h"
#include "sound_facts.h"
#include "sound_file.h"
#include "sound_source.h"
#include "swf.h"
#include "tag_walk.h"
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
    std::unique_ptr<BYTE[]> buffer(new BYTE[64 * 1024]);
    while (DWORD n = file.Read(buffer.get(), 64 * 1024))
        length.Feed(buffer.get(), n);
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

// A stream: the movie's own or one clip's.
struct CStream {
    size_t entry = SIZE_MAX;  // its line in the list, from its first block
    bool head = false;
    SSoundFormat format = {};
    WORD perBlock = 0;
    unsigned long long data = 0;  // bytes of sound data written or fed, after the blocks' leads
    std::unique_ptr<COutput> out;
};

class CSoundWalk final : public ITagVisitor {
public:
    CSoundWalk(CSwf& swf, const SMovieSoundFiles& settings, SMovieSounds& result)
        : m_swf(swf), m_settings(settings), m_result(result)
    {
        for (size_t i = 0; i < result.sounds.size(); ++i) {
            const SSoundItem::Kind kind = result.sounds[i].item.kind;
            if (kind == SSoundItem::kStream)
                m_nTopEntry = i;
            else
                (kind == SSoundItem::kEvent ? m_events : m_clips).push_back(i);
        }
    }

    bool OnShowFrame() override
    {
        if (m_settings.pProgress != nullptr)
            m_settings.pProgress->Part(++m_nFrames, m_swf.m_nFrameCount);
        return true;
    }

    bool OnSpriteStart(WORD) override
    {
        m_clip = CStream();
        return true;
    }

    bool OnSpriteEnd(WORD) override { return EndStream(m_clip); }

    bool OnStreamHead(DWORD sprite, const SStreamHead& head) override
    {
        CStream& stream = StreamOf(sprite);
        // A new head ends the sound decoded so far, as in the window's files.
        if (stream.out && !EndSound(*stream.out))
            return false;
        stream.head = true;
        stream.format = head.format;
        stream.perBlock = head.nSamplesPerBlock;
        return true;
    }

    bool OnStreamBlock(DWORD sprite, CTagBody& body) override
    {
        CStream& stream = StreamOf(sprite);
        // Blocks before any head are taken for MP3, as the window takes them.
        const bool mp3 = !stream.head || stream.format.nFormat == kSoundMp3;
        if (stream.entry == SIZE_MAX)
            stream.entry = sprite == kTopLevel ? m_nTopEntry : Next(m_clips, m_nClip);
        if (stream.entry == SIZE_MAX || (sprite != kTopLevel && !m_settings.choices.bSprites) ||
            (sprite == kTopLevel && m_settings.choices.bSoundtrack))
            return true;
        if (mp3)
            body.Skip(kStreamBlockLead);
        if (!stream.out) {
            const std::string name = sprite == kTopLevel
                                         ? m_settings.stem + m_extension
                                         : ClipFile(static_cast<WORD>(sprite));
            if (!Open(stream.out, name))
                return false;
        }
        COutput& out = *stream.out;
        const DWORD before = body.Left();
        bool written;
        if (mp3 && !out.file.TakesPcm()) {
            written = out.file.WriteMp3(body);
        } else {
            if (!out.decoding) {
                SSoundFormat format = stream.format;
                if (mp3)
                    format.nFormat = kSoundMp3;
                out.source.Start(format);
                out.decoding = true;
            }
            written = out.source.Feed(body);
            written = written && out.source.EndBlock();
        }
        stream.data += before - body.Left();
        if (out.file.Created())
            m_result.sounds[stream.entry].file = out.path;
        return written || WriteFailed(out);
    }

    bool OnDefineSound(const SDefineSound& sound, CTagBody& data) override
    {
        m_nDefineSounds++;
        const size_t index = Next(m_events, m_nEvent);
        if (index == SIZE_MAX)
            return true;
        if (!sound.bComplete) {
            // Cut short before its id: nothing of it is left to write. With
            // --soundtrack alone no event sound is to be written.
            if (m_settings.choices.bEach || !m_settings.choices.bSoundtrack) {
                m_result.sounds[index].bSilent = true;
                m_result.sounds[index].reason = SSilentSound::kCutHead;
            }
            return true;
        }
        // With bEach the sounds wait for their names.
        const bool write = !m_settings.choices.bEach && !m_settings.choices.bSoundtrack;
        if (!write)
            return true;
        if (!m_event && !Open(m_event, m_settings.stem + "_event" + m_extension))
            return false;
        return WriteSound(sound, data, *m_event, m_result.sounds[index]);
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

    // With bEach: each DefineSound's line and the path of its file, in the
    // movie's order.
    std::vector<std::pair<size_t, std::string>> NameEachSound()
    {
        std::vector<std::pair<size_t, std::string>> events;
        for (size_t i = 0; i < m_result.sounds.size(); ++i) {
            const SSoundItem& item = m_result.sounds[i].item;
            // A sound cut short before its id has nothing to write.
            if (item.kind != SSoundItem::kEvent || item.nId < 0)
                continue;
            const std::string name = m_settings.pNames != nullptr
                                         ? m_settings.pNames->SoundFile(item)
                                         : m_settings.stem + "_sound" + std::to_string(item.nId) + m_extension;
            events.emplace_back(i, m_settings.folderText + name);
        }
        return events;
    }

    size_t DefineSounds() const { return m_nDefineSounds; }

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
            const bool own = entry.item.kind == SSoundItem::kClip || (entry.item.kind == SSoundItem::kEvent && m_settings.choices.bEach);
            if (own && !entry.file.empty())
                written.push_back(entry.file);
        }
        return written;
    }

    // Writes one DefineSound's data (the walk stands after its first 7 bytes)
    // into out; the entry names the file when the sound reached it, else
    // says why it gave nothing. Decoded sound's facts become what the
    // decoder found.
    bool WriteSound(const SDefineSound& sound, CTagBody& data, COutput& out, SMovieSound& entry)
    {
        const SEventSoundWritten written = WriteEventSound(sound, data, out.file, out.source);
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
        out.file.Open(out.path.c_str(), m_settings.choices.format, m_settings.pOutput);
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
            SSoundFormat format = stream.format;
            if (!stream.head)
                format.nFormat = kSoundMp3;
            entry.bSilent = true;
            entry.reason = WhySilent(format, stream.data);
        }
        if (decoded) {
            SSoundFacts& facts = entry.item.facts;
            facts.nSamples = stream.out->decodedFrames;
            if (stream.out->source.Rate() != 0)
                facts.nRate = stream.out->source.Rate();
        }
        return true;
    }

private:
    std::string ClipFile(WORD id)
    {
        return m_settings.pNames != nullptr ? m_settings.pNames->ClipFile(id)
                                            : m_settings.stem + "_clip" + std::to_string(id) + m_extension;
    }

    CStream& StreamOf(DWORD sprite) { return sprite == kTopLevel ? m_top : m_clip; }
    // The line of the next sound of a kind; SIZE_MAX past the last.
    static size_t Next(const std::vector<size_t>& lines, size_t& at)
    {
        return at < lines.size() ? lines[at++] : SIZE_MAX;
    }

    CSwf& m_swf;
    const SMovieSoundFiles& m_settings;
    SMovieSounds& m_result;
    unsigned long long m_nFrames = 0;  // ShowFrames of the movie's own timeline so far
    CStream m_top;
    CStream m_clip;
    std::unique_ptr<COutput> m_event;
    size_t m_nDefineSounds = 0;
    size_t m_nTopEntry = SIZE_MAX;   // the movie's own stream's line
    std::vector<size_t> m_events;    // the DefineSounds' lines, in the movie's order
    std::vector<size_t> m_clips;     // the clips' streams' lines, likewise
    size_t m_nEvent = 0;
    size_t m_nClip = 0;
    const std::string m_extension = AudioFormatExtension(m_settings.choices.format);
};

// The second walk of bEach: each DefineSound into the file named for it.
class CEachSound final : public ITagVisitor {
public:
    CEachSound(CSoundWalk& walk, SMovieSounds& result, std::vector<std::pair<size_t, std::string>> events,
               CWorkProgress* progress)
        : m_walk(walk), m_result(result), m_events(std::move(events)), m_pProgress(progress)
    {
    }

    bool OnDefineSound(const SDefineSound& sound, CTagBody& data) override
    {
        // A sound cut short before its id was given no name.
        if (!sound.bComplete || m_next >= m_events.size())
            return true;
        const auto& event = m_events[m_next++];
        COutput out;
        out.path = event.second;
        if (!m_walk.OpenFile(out))
            return false;
        const bool ok = m_walk.WriteSound(sound, data, out, m_result.sounds[event.first]);
        if (m_pProgress != nullptr)
            m_pProgress->Part(m_next, m_events.size());
        return ok && (out.file.Close() || m_walk.WriteFailed(out));
    }

private:
    CSoundWalk& m_walk;
    SMovieSounds& m_result;
    std::vector<std::pair<size_t, std::string>> m_events;
    size_t m_next = 0;
    CWorkProgress* m_pProgress;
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
    const DWORD tagOffset = static_cast<DWORD>(swf.m_nTagOffset);
    CSoundWalk walk(swf, settings, result);
    bool ok = WalkTags(swf.m_file, tagOffset, walk, kWalkSprites) != FALSE;
    // What was written stays, as the engine leaves it after a failure.
    ok = walk.Finish() && ok && result.failure.kind == SwfFailure::kNone;
    if (settings.pProgress != nullptr)
        settings.pProgress->EndStep();
    if (ok && settings.choices.bEach && walk.DefineSounds() > 0) {
        CEachSound each(walk, result, walk.NameEachSound(), settings.pProgress);
        WalkTags(swf.m_file, tagOffset, each);
    }
    if (settings.pProgress != nullptr)
        settings.pProgress->EndStep();
    // A file that holds one encoded sound is told by its own length; MP3
    // passed through was measured on the way. WAV and FLAC hold what was
    // decoded.
    for (SMovieSound& entry : result.sounds) {
        if (settings.choices.format != EAudioFormat::kMp3)
            break;
        const bool own = entry.item.kind != SSoundItem::kEvent || settings.choices.bEach;
        if (own && !entry.file.empty() && entry.item.facts.szFormat != nullptr &&
            std::string(entry.item.facts.szFormat) != "mp3" && entry.file != result.failure.path)
            TakeFileLength(settings.pOutput != nullptr ? settings.pOutput->Current(entry.file) : entry.file,
                           &entry.item.facts);
    }
    for (const std::string& path : walk.Written()) {
        if (result.failure.kind == SwfFailure::kNone || path != result.failure.path)
            result.written.push_back(path);
    }
    return result;
}
