// CSwf, the extractor side: walks the top-level tags of the open movie and
// writes SoundStreamBlock bodies to the output file and DefineSound bodies
// to its "_event.mp3" companion.
#include "swf.h"

#include "file_cursor.h"
#include "file_sink.h"
#include "progress.h"

#include <cstring>

namespace {

enum TagCode : DWORD { kTagShowFrame = 1, kTagDefineSound = 14, kTagSoundStreamBlock = 19 };
// Bytes before the MP3 frames: SampleCount and SeekSamples of a stream
// block; SoundId, format, SoundSampleCount and SeekSamples of a sound.
constexpr DWORD kStreamBlockLead = 4;
constexpr DWORD kDefineSoundLead = 9;
constexpr DWORD kLongLength = 0x3F;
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

// Copies a tag body less its leading bytes; a body cut short by the end of
// the file gives what is there.
void CopyBody(CFileCursor& cursor, DWORD length, DWORD lead, CFileSink& sink)
{
    if (length <= lead) {
        cursor.Skip(length);
        return;
    }
    cursor.Skip(lead);
    DWORD remaining = length - lead;
    while (remaining > 0) {
        const BYTE* data;
        const DWORD n = cursor.Peek(&data, remaining);
        if (n == 0)
            break;
        sink.Write(data, n);
        cursor.Advance(n);
        remaining -= n;
    }
}

}  // namespace

int CSwf::ParseSoundData2Mp3(const char* outputPath)
{
    if (outputPath == nullptr || m_file.m_hFile == INVALID_HANDLE_VALUE || m_nTagOffset <= 0)
        return 0;
    CFileCursor cursor(m_file);
    if (!cursor.Start(static_cast<DWORD>(m_nTagOffset)))
        return 0;

    CFileSink streamFile;
    CFileSink eventFile;
    char eventPath[MAX_PATH] = "";
    bool streamWritten = false;
    bool eventWritten = false;
    CProgress progress(m_hMsgWnd, m_nFrameCount);

    // The walk ends only where no whole tag header is left.
    BYTE header[6];
    while (cursor.Read(header, 2) == 2) {
        const DWORD codeAndLength = header[0] | (header[1] << 8);
        const DWORD code = codeAndLength >> 6;
        DWORD length = codeAndLength & kLongLength;
        if (length == kLongLength) {
            if (cursor.Read(header + 2, 4) < 4)
                break;
            length = header[2] | (header[3] << 8) | (header[4] << 16) | (static_cast<DWORD>(header[5]) << 24);
        }
        switch (code) {
        case kTagSoundStreamBlock:
            if (!streamFile.IsOpen() && !streamFile.Open(outputPath))
                return 0;
            streamWritten = true;
            CopyBody(cursor, length, kStreamBlockLead, streamFile);
            break;
        case kTagDefineSound:
            if (!eventFile.IsOpen() && !(MakeEventPath(outputPath, eventPath) && eventFile.Open(eventPath)))
                return 0;
            eventWritten = true;
            CopyBody(cursor, length, kDefineSoundLead, eventFile);
            break;
        case kTagShowFrame:
            progress.Frame();
            cursor.Skip(length);
            break;
        default:
            cursor.Skip(length);
            break;
        }
    }

    if (eventWritten && !streamWritten) {
        eventFile.Close();
        // Never replaces a file at the output path; the sound then stays in
        // the "_event.mp3" file.
        MoveFileA(eventPath, outputPath);
    }
    streamFile.Close();
    eventFile.Close();
    return streamWritten || eventWritten ? 1 : 0;
}
