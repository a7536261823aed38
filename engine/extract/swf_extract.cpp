// CSwf, the extractor side: walks the top-level tags of the open movie and
// writes the stream sound (SoundStreamBlock) to the output file and the event
// sounds (DefineSound) to its "_event.mp3" companion, as MP3.
#include "swf.h"

#include "output_set.h"
#include "progress.h"
#include "same_file.h"
#include "sound_file.h"
#include "sound_source.h"
#include "tag_walk.h"

#include <cstring>

namespace {

// Bytes before the MP3 frames: SampleCount and SeekSamples of a stream
// block; SoundId, format, SoundSampleCount and SeekSamples of a sound.
constexpr DWORD kStreamBlockLead = 4;
constexpr DWORD kDefineSoundLead = 9;
constexpr DWORD kDefineSoundHeader = 7;
const char kEventSuffix[] = "_event.mp3";

// The output path with its extension replaced by "_event.mp3". Whatever its
// length: a path the system cannot take fails when the file is created.
std::string MakeEventPath(const char* outputPath)
{
    const char* extension = PathFindExtensionA(outputPath);
    return std::string(outputPath, static_cast<size_t>(extension - outputPath)) + kEventSuffix;
}

// Copies what is left of a tag body after its leading bytes. false when a
// write failed.
bool CopyBody(CTagBody& body, DWORD lead, CSoundFile& file)
{
    body.Skip(lead);
    return file.WriteMp3(body);
}

// The extractor's side of the walk: stream blocks to the output file, sounds
// to the event file, frames to the progress window. MP3 sound, and stream
// blocks with no head before them, are written as they are; sound of the
// other formats is decoded and encoded to MP3 in its place. A file that
// cannot be created or written stops the walk and is recorded in failure.
class CSoundFiles final : public ITagVisitor {
public:
    CSoundFiles(const char* outputPath, COutputSet* set, HWND window, WORD frameCount, SwfFailure& failure)
        : m_szOutputPath(outputPath), m_strEventPath(MakeEventPath(outputPath)), m_pSet(set),
          m_progress(window, frameCount), m_failure(failure), m_stream(m_streamFile), m_event(m_eventFile)
    {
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
        if (!m_streamFile.IsOpen() && !m_streamFile.Open(WritePath(m_szOutputPath).c_str()))
            return Fail(SwfFailure::kCreateOutput, m_szOutputPath, m_streamFile.GetError());
        m_bStreamWritten = true;
        bool written;
        if (!m_bHead || m_head.nFormat == kSoundMp3) {
            written = CopyBody(body, kStreamBlockLead, m_streamFile);
        } else {
            if (!m_bStreamDecoding) {
                m_stream.Start(m_head);
                m_bStreamDecoding = true;
            }
            written = m_stream.Feed(body) && m_stream.EndBlock();
        }
        return written || Fail(SwfFailure::kWriteOutput, m_szOutputPath, m_streamFile.GetError());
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
        if (!m_eventFile.IsOpen() && !m_eventFile.Open(WritePath(EventPath()).c_str()))
            return Fail(SwfFailure::kCreateOutput, EventPath(), m_eventFile.GetError());
        m_bEventWritten = true;
        bool written;
        if (!sound.bComplete || sound.format.nFormat == kSoundMp3) {
            // The walk has read SoundId, the format byte and
            // SoundSampleCount; SeekSamples remains before the MP3 frames.
            written = CopyBody(data, kDefineSoundLead - kDefineSoundHeader, m_eventFile);
        } else {
            m_event.Start(sound.format);
            written = m_event.Feed(data) && m_event.Finish();
        }
        return written || Fail(SwfFailure::kWriteOutput, EventPath(), m_eventFile.GetError());
    }

    // Ends the stream sound, closes both files and moves an event file
    // without a stream file to the output path. 1 when any sound tag was
    // met, else 0.
    int Finish()
    {
        // What was written before a failure stays where it is.
        if (m_failure.kind != SwfFailure::kNone || !EndStream())
            return 0;
        // The last buffered bytes are written here, so these writes can fail too.
        if (!m_streamFile.Close())
            return Fail(SwfFailure::kWriteOutput, m_szOutputPath, m_streamFile.GetError());
        if (!m_eventFile.Close())
            return Fail(SwfFailure::kWriteOutput, EventPath(), m_eventFile.GetError());
        if (m_bEventWritten && !m_bStreamWritten) {
            // Never replaces a file at the output path; the sound then stays
            // in the "_event.mp3" file.
            if (m_pSet != nullptr)
                m_pSet->Rename(EventPath(), m_szOutputPath);
            else
                MoveFileA(EventPath(), m_szOutputPath);
        }
        return m_bStreamWritten || m_bEventWritten ? 1 : 0;
    }

private:
    // The file to open for an output path: its temporary name in the set.
    std::string WritePath(const char* path) { return m_pSet != nullptr ? m_pSet->Add(path) : path; }

    // Writes the last of a decoded stream sound. false when that fails.
    bool EndStream()
    {
        if (!m_bStreamDecoding)
            return true;
        m_bStreamDecoding = false;
        return m_stream.Finish() || Fail(SwfFailure::kWriteOutput, m_szOutputPath, m_streamFile.GetError());
    }

    // Records the failure; false, which stops the walk.
    bool Fail(SwfFailure::Kind kind, const char* path, DWORD error)
    {
        m_failure.kind = kind;
        m_failure.path = path;
        m_failure.error = error;
        return false;
    }

    const char* m_szOutputPath;
    std::string m_strEventPath;
    COutputSet* m_pSet;
    CSoundFile m_streamFile;
    CSoundFile m_eventFile;
    CProgress m_progress;
    SwfFailure& m_failure;
    CSoundSource m_stream;
    CSoundSource m_event;
    SSoundFormat m_head = {};
    bool m_bHead = false;
    bool m_bStreamDecoding = false;
    bool m_bStreamWritten = false;
    bool m_bEventWritten = false;
};

}  // namespace

const SwfFailure& CSwf::GetFailure() const
{
    return m_failure;
}

BOOL CSwf::IsMovieFile(const char* path) const
{
    return IsSameFile(path, m_szPath.c_str()) || (!m_strTempPath.empty() && IsSameFile(path, m_strTempPath.c_str()));
}

int CSwf::ParseSoundData2Mp3(const char* outputPath)
{
    m_failure = SwfFailure();
    if (outputPath == nullptr || m_file.m_hFile == INVALID_HANDLE_VALUE || m_nTagOffset <= 0)
        return 0;
    CSoundFiles files(outputPath, m_pOutputSet, m_hMsgWnd, m_nFrameCount, m_failure);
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
