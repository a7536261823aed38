// The first Layer III frame in the passed-through bytes decides the file's
// rate and channels. A header is looked for only while none is known and
// near the start of each piece written; one inside a piece counts only when
// the next frame's header follows where its length says, so that stray
// bytes that look like a header are not taken for one.
// A WAV or FLAC file is created by its writer at the first PCM, which gives
// it its rate and channels.
#include "sound_file.h"

#include "system_error.h"

#include "mp3_frame_header.h"
#include "output_set.h"
#include "tag_walk.h"

namespace {

constexpr DWORD kScanLength = 4096;

}  // namespace

CSoundFile::CSoundFile()
    : m_pSet(nullptr), m_format(EAudioFormat::kMp3), m_bCreated(false), m_nBytes(0), m_nRate(0), m_nChannels(0),
      m_nResampleRate(0), m_nResampleChannels(0)
{
}

CSoundFile::~CSoundFile() = default;

void CSoundFile::Open(const char* path, EAudioFormat format, COutputSet* set)
{
    m_sink.Close();
    m_path = path;
    m_pSet = set;
    m_format = format;
    m_bCreated = false;
    m_nBytes = 0;
    m_nRate = 0;
    m_nChannels = 0;
    m_pcm.Name(m_path, format, set);
    m_nResampleRate = 0;
}

DWORD CSoundFile::GetError() const
{
    return m_sink.GetError();
}

std::string CSoundFile::GetErrorText() const
{
    return m_pcm.Failed() ? m_pcm.GetError() : SystemErrorText(m_sink.GetError());
}

bool CSoundFile::WritePcm(const short* samples, DWORD frames, DWORD rate, int channels)
{
    if (!TakesPcm() || m_pcm.Failed())
        return false;
    if (frames == 0)
        return true;
    if (!m_pcm.Created()) {
        if (!m_pcm.Create(rate, channels))
            return false;
        m_bCreated = true;
        m_nRate = rate;
        m_nChannels = channels;
    }
    m_nBytes += static_cast<unsigned long long>(frames) * static_cast<unsigned>(channels) * sizeof(short);
    if (rate == m_nRate && channels == m_nChannels)
        return OnPcm(samples, frames);
    if (rate != m_nResampleRate || channels != m_nResampleChannels) {
        if (!EndPcm())
            return false;
        if (!m_resampler.Open(rate, channels, m_nRate, m_nChannels))
            return m_pcm.Fail("libswresample cannot be had to convert the sound to the file's rate and channels.");
        m_nResampleRate = rate;
        m_nResampleChannels = channels;
    }
    return m_resampler.Convert(samples, frames, *this);
}

bool CSoundFile::EndPcm()
{
    if (m_nResampleRate == 0)
        return !m_pcm.Failed();
    m_nResampleRate = 0;
    return m_resampler.Finish(*this);
}

bool CSoundFile::OnPcm(const short* samples, DWORD frames)
{
    return m_pcm.Write(samples, frames);
}

bool CSoundFile::Put(const BYTE* data, DWORD count)
{
    if (count == 0)
        return true;
    if (!m_bCreated) {
        // GetError then holds the reason; callers stop at the first failure.
        if (!m_sink.Open(CreationPath(m_pSet, m_path).c_str()))
            return false;
        m_bCreated = true;
    }
    m_nBytes += count;
    return m_sink.Write(data, count);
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
    return Put(data, count);
}

bool CSoundFile::WriteMp3(CTagBody& body)
{
    return body.Drain([this](const BYTE* data, DWORD count) { return WriteMp3(data, count); });
}

bool CSoundFile::OnMp3(const BYTE* data, DWORD count)
{
    return Put(data, count);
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
    if (!TakesPcm())
        return m_sink.Close();
    EndPcm();
    return m_pcm.Close();
}
