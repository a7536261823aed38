// CSwf, the extractor side: walks the top-level tags of the open movie and
// writes SoundStreamBlock bodies to the output file and DefineSound bodies
// to its "_event.mp3" companion.
#include "swf.h"

#include "file_sink.h"
#include "progress.h"
#include "tag_walk.h"

#include <cstring>

namespace {

// Bytes before the MP3 frames: SampleCount and SeekSamples of a stream
// block; SoundId, format, SoundSampleCount and SeekSamples of a sound.
constexpr DWORD kStreamBlockLead = 4;
constexpr DWORD kDefineSoundLead = 9;
constexpr DWORD kDefineSoundHeader = 7;
const char kEventSuffix[] = "_event.mp3";

// The output path with its extension replaced by "_event.mp3". FALSE when
// the result would not fit in a path.
bool MakeEventPath(const char* outputPath, char (&eventPath)[MAX_PATH])
{
    const size_t length = std::strlen(outputPath);
    if (length >= MAX_PATH)
        return false;
    std::memcpy(eventPath, outputPath, length + 1);
    char* extension = PathFindExtensionA(eventPath);
    if (static_cast<size_t>(extension - eventPath) + sizeof kEventSuffix > MAX_PATH)
        return false;
    std::memcpy(extension, kEventSuffix, sizeof kEventSuffix);
    return true;
}

// Copies what is left of a tag body after its leading bytes; a body cut
// short by the end of the file gives what is there.
void CopyBody(CTagBody& body, DWORD lead, CFileSink& sink)
{
    body.Skip(lead);
    const BYTE* data;
    while (DWORD n = body.Peek(&data, body.Left())) {
        sink.Write(data, n);
        body.Advance(n);
    }
}

// The extractor's side of the walk: stream blocks to the output file, sounds
// to the event file, frames to the progress window.
class CSoundFiles final : public ITagVisitor {
public:
    CSoundFiles(const char* outputPath, HWND window, WORD frameCount)
        : m_szOutputPath(outputPath), m_progress(window, frameCount)
    {
    }

    bool OnShowFrame() override
    {
        m_progress.Frame();
        return true;
    }

    bool OnStreamBlock(DWORD sprite, CTagBody& body) override
    {
        if (sprite != kTopLevel)
            return true;
        if (!m_streamFile.IsOpen() && !m_streamFile.Open(m_szOutputPath))
            return m_bFailed = true, false;
        m_bStreamWritten = true;
        CopyBody(body, kStreamBlockLead, m_streamFile);
        return true;
    }

    bool OnDefineSound(const SDefineSound&, CTagBody& data) override
    {
        if (!m_eventFile.IsOpen() && !(MakeEventPath(m_szOutputPath, m_szEventPath) && m_eventFile.Open(m_szEventPath)))
            return m_bFailed = true, false;
        m_bEventWritten = true;
        // The walk has read SoundId, the format byte and SoundSampleCount;
        // SeekSamples remains before the MP3 frames.
        CopyBody(data, kDefineSoundLead - kDefineSoundHeader, m_eventFile);
        return true;
    }

    // Closes both files, moving an event file without a stream file to the
    // output path. 1 when any sound tag was met, else 0.
    int Finish()
    {
        if (m_bFailed)
            return 0;
        if (m_bEventWritten && !m_bStreamWritten) {
            m_eventFile.Close();
            // Never replaces a file at the output path; the sound then stays
            // in the "_event.mp3" file.
            MoveFileA(m_szEventPath, m_szOutputPath);
        }
        m_streamFile.Close();
        m_eventFile.Close();
        return m_bStreamWritten || m_bEventWritten ? 1 : 0;
    }

private:
    const char* m_szOutputPath;
    char m_szEventPath[MAX_PATH] = "";
    CFileSink m_streamFile;
    CFileSink m_eventFile;
    CProgress m_progress;
    bool m_bStreamWritten = false;
    bool m_bEventWritten = false;
    bool m_bFailed = false;
};

}  // namespace

int CSwf::ParseSoundData2Mp3(const char* outputPath)
{
    if (outputPath == nullptr || m_file.m_hFile == INVALID_HANDLE_VALUE || m_nTagOffset <= 0)
        return 0;
    CSoundFiles files(outputPath, m_hMsgWnd, m_nFrameCount);
    WalkTags(m_file, static_cast<DWORD>(m_nTagOffset), files);
    return files.Finish();
}
