// The first Layer III frame in the passed-through bytes decides the file's
// rate and channels. A header is looked for only while none is known and
// near the start of each piece written; one inside a piece counts only when
// the next frame's header follows where its length says, so that stray
// bytes that look like a header are not taken for one.
#include "sound_file.h"

#include "mp3_frame_header.h"
#include "tag_walk.h"

namespace {

constexpr DWORD kScanLength = 4096;

}  // namespace

CSoundFile::CSoundFile() : m_nRate(0), m_nChannels(0) {}

BOOL CSoundFile::Open(const char* path)
{
    m_nRate = 0;
    m_nChannels = 0;
    return m_sink.Open(path);
}

bool CSoundFile::WriteMp3(const BYTE* data, DWORD count)
{
    for (DWORD i = 0; m_nRate == 0 && i < kScanLength && i + 4 <= count; ++i) {
        SMp3FrameHeader header;
        SMp3FrameHeader next;
        if (!ReadMp3FrameHeader(data + i, &header))
            continue;
        const DWORD after = i + header.nLength;
        const bool confirmed = after + 4 <= count ? ReadMp3FrameHeader(data + after, &next) && next.nRate == header.nRate &&
                                                        next.nChannels == header.nChannels
                                                  : i == 0;
        if (confirmed)
            SetFormat(header.nRate, header.nChannels);
    }
    return m_sink.Write(data, count);
}

bool CSoundFile::WriteMp3(CTagBody& body)
{
    return body.Drain([this](const BYTE* data, DWORD count) { return WriteMp3(data, count); });
}

bool CSoundFile::OnMp3(const BYTE* data, DWORD count)
{
    return m_sink.Write(data, count);
}

void CSoundFile::SetFormat(DWORD rate, int channels)
{
    if (m_nRate != 0)
        return;
    m_nRate = rate;
    m_nChannels = channels;
}

bool CSoundFile::Close()
{
    return m_sink.Close();
}
