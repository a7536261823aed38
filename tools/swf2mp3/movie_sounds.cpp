// The sounds listed are the engine's inventory of the movie. One walk writes
// the stream sound of the movie and of its clips and the event file as it
// goes, each sound on the inventory's line of the same place (the n-th
// DefineSound on the n-th event line, and so on); with --each the sounds
// are written by a second walk, over the sound tags only, into the files
// named after their exported names. A movie without DefineSound needs no
// second walk. For WAV and FLAC every sound is decoded, MP3 too, an event
// sound less the SeekSamples its data starts with.
#include "movie_sounds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "cli_platform.h"
#include "movie_model.h"
#include "mp3_length.h"
#include "output_set.h"
#include "progress.h"
#include "same_file.h"
#include "sound_facts.h"
#include "sound_file.h"
#include "sound_names.h"
#include "sound_source.h"
#include "swf.h"
#include "tag_walk.h"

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
    CSoundWalk(CSwf& swf, const MovieSoundsSettings& settings, MovieSounds& result)
        : m_swf(swf), m_settings(settings), m_result(result), m_names(settings.batchStems),
          m_progress(settings.progressWindow, swf.m_nFrameCount), m_nMaxName(MaxFileNameBytes(settings.folderText))
    {
        for (size_t i = 0; i < result.sounds.size(); ++i) {
            const SoundEntry::Kind kind = result.sounds[i].kind;
            if (kind == SoundEntry::kStream)
                m_nTopEntry = i;
            else
                (kind == SoundEntry::kEvent ? m_events : m_clips).push_back(i);
        }
        m_names.Reserve(settings.stem);
        m_names.Reserve(settings.stem + "_event");
        if (settings.soundtrack)
            m_names.Reserve(settings.stem + "_soundtrack");
    }

    bool OnShowFrame() override
    {
        m_progress.Frame();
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
        if (stream.entry == SIZE_MAX || (sprite != kTopLevel && !m_settings.sprites) ||
            (sprite == kTopLevel && m_settings.soundtrack))
            return true;
        if (mp3)
            body.Skip(kStreamBlockLead);
        if (!stream.out) {
            const std::string name = sprite == kTopLevel
                                         ? m_settings.stem + m_extension
                                         : m_names.Take(m_settings.stem + "_clip" + std::to_string(sprite),
                                                        m_nMaxName, m_extension);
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
            if (m_settings.each || !m_settings.soundtrack) {
                m_result.sounds[index].silent = true;
                m_result.sounds[index].reason = SSilentSound::kCutHead;
            }
            return true;
        }
        // With --each the sounds wait for their names.
        const bool write = !m_settings.each && !m_settings.soundtrack;
        if (!write)
            return true;
        if (!m_event && !Open(m_event, m_settings.stem + "_event" + m_extension))
            return false;
        return WriteSound(sound, sound.format.nFormat == kSoundMp3, data, *m_event, m_result.sounds[index]);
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
                const bool moved = m_settings.output != nullptr
                                       ? m_settings.output->Rename(m_event->path, mainPath)
                                       : MoveFileA(m_event->path.c_str(), mainPath.c_str()) != FALSE;
                if (moved) {
                    for (SoundEntry& entry : m_result.sounds) {
                        if (entry.file == m_event->path)
                            entry.file = mainPath;
                    }
                    m_event->path = mainPath;
                }
            }
        }
        return true;
    }

    // With --each: each DefineSound's line and the path of its file, in the
    // movie's order.
    std::vector<std::pair<size_t, std::string>> NameEachSound()
    {
        std::vector<std::pair<size_t, std::string>> events;
        for (size_t i = 0; i < m_result.sounds.size(); ++i) {
            const SoundEntry& entry = m_result.sounds[i];
            // A sound cut short before its id has nothing to write.
            if (entry.kind != SoundEntry::kEvent || entry.id < 0)
                continue;
            const std::string part = entry.exported ? SafeNamePart(entry.exportName)
                                                    : "sound" + std::to_string(entry.id);
            events.emplace_back(i, m_settings.folderText + m_names.Take(m_settings.stem + "_" + part,
                                                                        m_nMaxName, m_extension));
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
        for (const SoundEntry& entry : m_result.sounds) {
            const bool own = entry.kind == SoundEntry::kClip || (entry.kind == SoundEntry::kEvent && m_settings.each);
            if (own && !entry.file.empty())
                written.push_back(entry.file);
        }
        return written;
    }

    // Writes one DefineSound's data (the walk stands after its first 7 bytes)
    // into out: MP3 copied after its SeekSamples, or for WAV and FLAC decoded
    // less that many sample frames. Decoded sound's facts become what the
    // decoder found.
    bool WriteSound(const SDefineSound& sound, bool mp3, CTagBody& data, COutput& out, SoundEntry& entry)
    {
        DWORD skip = 0;
        if (mp3) {
            BYTE seek[kSoundSeekSamples] = {};
            data.Read(seek, kSoundSeekSamples);
            skip = SeekSamplesToSkip(seek);
        }
        const unsigned long long bytes = out.file.Bytes();
        const DWORD before = data.Left();
        if (mp3 && !out.file.TakesPcm()) {
            if (!Copy(data, out))
                return false;
        } else {
            SSoundFormat format = sound.format;
            if (mp3)
                format.nFormat = kSoundMp3;
            out.source.Start(format, skip);
            if (!out.source.Feed(data) || !out.source.Finish())
                return WriteFailed(out);
            if (out.source.Rate() != 0) {
                entry.facts.nSamples = out.source.Frames();
                entry.facts.nRate = out.source.Rate();
            }
        }
        Took(out, bytes, before - data.Left(), sound.format, entry);
        return true;
    }

    // After a sound went into out: the entry names the file when the sound
    // reached it, else says why it gave nothing.
    static void Took(const COutput& out, unsigned long long bytesBefore, unsigned long long dataBytes,
                     const SSoundFormat& format, SoundEntry& entry)
    {
        if (out.file.Bytes() > bytesBefore) {
            entry.file = out.path;
            return;
        }
        entry.silent = true;
        entry.reason = WhySilent(format, dataBytes);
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
        out.file.Open(out.path.c_str(), m_settings.format, m_settings.output);
        return true;
    }

    // A failed write of a file that was never created failed to create it.
    bool WriteFailed(COutput& out)
    {
        Fail(out.file.Created() ? SwfFailure::kWriteOutput : SwfFailure::kCreateOutput, out.path,
             out.file.GetError());
        m_result.failure.reason = out.file.GetErrorText();
        return false;
    }

    bool Fail(SwfFailure::Kind kind, const std::string& path, DWORD error)
    {
        m_result.failure.kind = kind;
        m_result.failure.path = path;
        m_result.failure.error = error;
        return false;
    }

    // Copies what is left of a body as MP3.
    bool Copy(CTagBody& body, COutput& out) { return out.file.WriteMp3(body) || WriteFailed(out); }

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
        SoundEntry& entry = m_result.sounds[stream.entry];
        if (stream.out->file.Created()) {
            entry.file = stream.out->path;
        } else {
            SSoundFormat format = stream.format;
            if (!stream.head)
                format.nFormat = kSoundMp3;
            entry.silent = true;
            entry.reason = WhySilent(format, stream.data);
        }
        if (decoded) {
            SSoundFacts& facts = entry.facts;
            facts.nSamples = stream.out->decodedFrames;
            if (stream.out->source.Rate() != 0)
                facts.nRate = stream.out->source.Rate();
        }
        return true;
    }

private:
    CStream& StreamOf(DWORD sprite) { return sprite == kTopLevel ? m_top : m_clip; }
    // The line of the next sound of a kind; SIZE_MAX past the last.
    static size_t Next(const std::vector<size_t>& lines, size_t& at)
    {
        return at < lines.size() ? lines[at++] : SIZE_MAX;
    }

    CSwf& m_swf;
    const MovieSoundsSettings& m_settings;
    MovieSounds& m_result;
    CNameTable m_names;
    CProgress m_progress;
    size_t m_nMaxName;  // the longest file name the output folder takes
    CStream m_top;
    CStream m_clip;
    std::unique_ptr<COutput> m_event;
    size_t m_nDefineSounds = 0;
    size_t m_nTopEntry = SIZE_MAX;   // the movie's own stream's line
    std::vector<size_t> m_events;    // the DefineSounds' lines, in the movie's order
    std::vector<size_t> m_clips;     // the clips' streams' lines, likewise
    size_t m_nEvent = 0;
    size_t m_nClip = 0;
    const std::string m_extension = AudioFormatExtension(m_settings.format);
};

// The second walk of --each: each DefineSound into the file named for it.
class CEachSound final : public ITagVisitor {
public:
    CEachSound(CSoundWalk& walk, MovieSounds& result, std::vector<std::pair<size_t, std::string>> events)
        : m_walk(walk), m_result(result), m_events(std::move(events))
    {
    }

    bool OnDefineSound(const SDefineSound& sound, CTagBody& data) override
    {
        // A sound cut short before its id was given no name.
        if (!sound.bComplete || m_next >= m_events.size())
            return true;
        const auto& event = m_events[m_next++];
        const bool mp3 = sound.format.nFormat == kSoundMp3;
        COutput out;
        out.path = event.second;
        if (!m_walk.OpenFile(out))
            return false;
        const bool ok = m_walk.WriteSound(sound, mp3, data, out, m_result.sounds[event.first]);
        return ok && (out.file.Close() || m_walk.WriteFailed(out));
    }

private:
    CSoundWalk& m_walk;
    MovieSounds& m_result;
    std::vector<std::pair<size_t, std::string>> m_events;
    size_t m_next = 0;
};

}  // namespace

SSilentSound SilentSoundOf(const SoundEntry& entry)
{
    const SSilentSound::Kind kind = entry.kind == SoundEntry::kStream  ? SSilentSound::kStream
                                    : entry.kind == SoundEntry::kEvent ? SSilentSound::kEvent
                                                                       : SSilentSound::kClip;
    return {kind, entry.id, entry.reason};
}

MovieSounds ExtractMovieSounds(CSwf& swf, const MovieSoundsSettings& settings)
{
    MovieSounds result;
    if (swf.m_file.m_hFile == INVALID_HANDLE_VALUE || swf.m_nTagOffset <= 0)
        return result;
    const DWORD tagOffset = static_cast<DWORD>(swf.m_nTagOffset);
    SMovieModel model;
    BuildMovieModel(swf.m_file, tagOffset, &model);
    for (const SSoundItem& item : model.inventory) {
        SoundEntry entry;
        entry.kind = item.kind == SSoundItem::kStream  ? SoundEntry::kStream
                     : item.kind == SSoundItem::kEvent ? SoundEntry::kEvent
                                                       : SoundEntry::kClip;
        entry.id = item.nId;
        entry.exported = item.bExported;
        entry.exportName = item.exportName;
        entry.facts = item.facts;
        result.sounds.push_back(entry);
    }
    if (!settings.write)
        return result;
    CSoundWalk walk(swf, settings, result);
    bool ok = WalkTags(swf.m_file, tagOffset, walk, kWalkSprites) != FALSE;
    // What was written stays, as the engine leaves it after a failure.
    ok = walk.Finish() && ok && result.failure.kind == SwfFailure::kNone;
    if (ok && settings.each && walk.DefineSounds() > 0) {
        CEachSound each(walk, result, walk.NameEachSound());
        WalkTags(swf.m_file, tagOffset, each);
    }
    // A file that holds one encoded sound is told by its own length; MP3
    // passed through was measured on the way. WAV and FLAC hold what was
    // decoded.
    for (SoundEntry& entry : result.sounds) {
        if (settings.format != EAudioFormat::kMp3)
            break;
        const bool own = entry.kind == SoundEntry::kClip || entry.kind == SoundEntry::kStream || settings.each;
        if (own && !entry.file.empty() && entry.facts.szFormat != nullptr &&
            std::string(entry.facts.szFormat) != "mp3" && entry.file != result.failure.path)
            TakeFileLength(settings.output != nullptr ? settings.output->Current(entry.file) : entry.file, &entry.facts);
    }
    for (const std::string& path : walk.Written()) {
        if (result.failure.kind == SwfFailure::kNone || path != result.failure.path)
            result.written.push_back(path);
    }
    return result;
}
