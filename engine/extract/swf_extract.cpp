// CSwf, the extractor side: walks the top-level tags of the open movie and
// writes the stream sound (SoundStreamBlock) to the output file and the event
// sounds (DefineSound) to its "_event.mp3" companion, as MP3.
#include "swf.h"

#include "output_set.h"
#include "event_sound.h"
#include "progress.h"
#include "same_file.h"
#include "silent_sound.h"
#include "sound_file.h"
#include "sound_source.h"
#include "tag_walk.h"

#include <cstring>

namespace {

const char kEventSuffix[] = "_event.mp3";

// The output path with its extension replaced by "_event.mp3". Whatever its
// length: a path the system cannot take fails when the file is created.
std::string MakeEventPath(const char* outputPath)
{
    const char* extension = PathFindExtensionA(outputPath);
    return std::string(outputPath, static_cast<size_t>(extension - outputPath)) + kEventSuffix;
}

// The extractor's side of the walk: stream blocks to the output file, sounds
// to the event file, frames to the progress window. MP3 sound, and stream
// blocks with no head before them, are written as they are; sound of the
// other formats is decoded and encoded to MP3 in its place. A file is made
// only when sound reaches it; a sound that gives nothing is recorded in
// silent. A file that cannot be created or written stops the walk and is
// recorded in failure.
class CSoundFiles final : public ITagVisitor {
public:
    CSoundFiles(const char* outputPath, COutputSet* set, HWND window, WORD frameCount, SwfFailure& failure,
                std::vector<SSilentSound>& silent)
        : m_szOutputPath(outputPath), m_strEventPath(MakeEventPath(outputPath)), m_pSet(set),
          m_progress(window, frameCount), m_failure(failure), m_silent(silent), m_stream(m_streamFile),
          m_event(m_eventFile)
    {
        m_streamFile.Open(m_szOutputPath, EAudioFormat::kMp3, set);
        m_eventFile.Open(EventPath(), EAudioFormat::kMp3, set);
    }

    const char* EventPath() const { return m_strEventPath.c_str(); }

    bool OnShowFrame() override
    {
        m_progress.Frame();
        return true;
    }

    bool OnStreamBlock(DWORD sprite, CTagBody& body) override
    {
        if (sprite != kTopLevel)
            return true;
        m_bStreamMet = true;
        bool written;
        if (!m_bHead || m_head.nFormat == kSoundMp3) {
            body.Skip(kStreamBlockLead);
            const DWORD before = body.Left();
            written = m_streamFile.WriteMp3(body);
            m_nStreamData += before - body.Left();
        } else {
            if (!m_bStreamDecoding) {
                m_stream.Start(m_head);
                m_bStreamDecoding = true;
            }
            const DWORD before = body.Left();
            written = m_stream.Feed(body);
            m_nStreamData += before - body.Left();
            written = written && m_stream.EndBlock();
        }
        return written || WriteFailed(m_streamFile, m_szOutputPath);
    }

    bool OnStreamHead(DWORD sprite, const SStreamHead& head) override
    {
        if (sprite != kTopLevel)
            return true;
        // A new head ends the sound decoded so far; the next block starts
        // the stream anew in the head's format.
        if (!EndStream())
            return false;
        m_bHead = true;
        m_head = head.format;
        return true;
    }

    bool OnDefineSound(const SDefineSound& sound, CTagBody& data) override
    {
        if (!sound.bComplete) {
            // Cut short before its id: nothing of it is left to write.
            m_silent.push_back({SSilentSound::kEvent, -1, SSilentSound::kCutHead});
            return true;
        }
        const SEventSoundWritten written = WriteEventSound(sound, data, m_eventFile, m_event);
        if (!written.bWritten)
            return WriteFailed(m_eventFile, EventPath());
        if (written.bSilent)
            m_silent.push_back({SSilentSound::kEvent, sound.nId, written.reason});
        return true;
    }

    // Ends the stream sound, closes both files and moves an event file
    // without a stream file to the output path. 1 when any file was
    // written, else 0.
    int Finish()
    {
        // What was written before a failure stays where it is.
        if (m_failure.kind != SwfFailure::kNone || !EndStream())
            return 0;
        // The last buffered bytes are written here, so these writes can fail too.
        if (!m_streamFile.Close())
            return WriteFailed(m_streamFile, m_szOutputPath);
        if (!m_eventFile.Close())
            return WriteFailed(m_eventFile, EventPath());
        if (m_bStreamMet && !m_streamFile.Created()) {
            SSoundFormat format = m_head;
            if (!m_bHead)
                format.nFormat = kSoundMp3;
            m_silent.insert(m_silent.begin(), {SSilentSound::kStream, -1, WhySilent(format, m_nStreamData)});
        }
        if (m_eventFile.Created() && !m_streamFile.Created()) {
            // Never replaces a file at the output path; the sound then stays
            // in the "_event.mp3" file.
            if (m_pSet != nullptr)
                m_pSet->Rename(EventPath(), m_szOutputPath);
            else
                MoveFileA(EventPath(), m_szOutputPath);
        }
        return m_streamFile.Created() || m_eventFile.Created() ? 1 : 0;
    }

private:
    // Writes the last of a decoded stream sound. false when that fails.
    bool EndStream()
    {
        if (!m_bStreamDecoding)
            return true;
        m_bStreamDecoding = false;
        return m_stream.Finish() || WriteFailed(m_streamFile, m_szOutputPath);
    }

    // Records the file's failure; false, which stops the walk.
    bool WriteFailed(const CSoundFile& file, const char* path)
    {
        m_failure = OutputFailure(path, file.Created(), file.GetError(), file.GetErrorText());
        return false;
    }

    const char* m_szOutputPath;
    std::string m_strEventPath;
    COutputSet* m_pSet;
    CSoundFile m_streamFile;
    CSoundFile m_eventFile;
    CProgress m_progress;
    SwfFailure& m_failure;
    std::vector<SSilentSound>& m_silent;
    CSoundSource m_stream;
    CSoundSource m_event;
    SSoundFormat m_head = {};
    bool m_bHead = false;
    bool m_bStreamDecoding = false;
    bool m_bStreamMet = false;
    unsigned long long m_nStreamData = 0;  // bytes of the stream's sound data, after the blocks' leads
};

}  // namespace

const SwfFailure& CSwf::GetFailure() const
{
    return m_failure;
}

const std::vector<SSilentSound>& CSwf::GetSilentSounds() const
{
    return m_silent;
}

BOOL CSwf::IsMovieFile(const char* path) const
{
    return IsSameFile(path, m_szPath.c_str()) || (!m_strTempPath.empty() && IsSameFile(path, m_strTempPath.c_str()));
}

int CSwf::ParseSoundData2Mp3(const char* outputPath)
{
    m_failure = SwfFailure();
    m_silent.clear();
    if (outputPath == nullptr || m_file.m_hFile == INVALID_HANDLE_VALUE || m_nTagOffset <= 0)
        return 0;
    CSoundFiles files(outputPath, m_pOutputSet, m_hMsgWnd, m_nFrameCount, m_failure, m_silent);
    // Opening for writing truncates: a movie saved under an output name
    // (x.mp3 converted into its own folder) would be lost before it is read.
    for (const char* path : {outputPath, files.EventPath()}) {
        if (IsMovieFile(path)) {
            m_failure.kind = SwfFailure::kOutputIsSource;
            m_failure.path = path;
            return 0;
        }
    }
    WalkTags(m_file, static_cast<DWORD>(m_nTagOffset), files);
    return files.Finish();
}
