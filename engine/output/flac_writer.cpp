// libavformat is not at hand, so the container is ours, and it is small: the
// marker "fLaC", one metadata block (STREAMINFO, marked last), then the
// encoder's frames. The encoder's first STREAMINFO (its extradata) is written
// at the start; when it is flushed it gives the final one, with the sample
// count, the frame sizes and the MD5 of the audio, which is written over it.
#include "flac_writer.h"

#include "avcodec_library.h"
#include "system_error.h"

#include <cstring>

namespace {

constexpr int kStreamInfoBytes = 34;
// "fLaC" and the metadata block header: last block, type 0, 34 bytes.
constexpr BYTE kPreamble[] = {'f', 'L', 'a', 'C', 0x80, 0, 0, kStreamInfoBytes};
// FLAC's sample rate field has 20 bits.
constexpr DWORD kMaxRate = 655350;

}  // namespace

CFlacWriter::CFlacWriter()
    : m_av(nullptr), m_pContext(nullptr), m_pFrame(nullptr), m_pPacket(nullptr), m_nChannels(0), m_nFilled(0),
      m_nPts(0), m_streamInfo()
{
}

CFlacWriter::~CFlacWriter()
{
    Release();
}

void CFlacWriter::Release()
{
    if (m_av == nullptr)
        return;
    m_av->FreeContext(&m_pContext);
    m_av->FrameFree(&m_pFrame);
    m_av->PacketFree(&m_pPacket);
}

bool CFlacWriter::Fail(const char* reason)
{
    if (m_error.empty())
        m_error = reason;
    return false;
}

BOOL CFlacWriter::Open(const char* path, DWORD rate, int channels)
{
    Release();
    m_error.clear();
    m_nFilled = 0;
    m_nPts = 0;
    if (rate == 0 || rate > kMaxRate || channels < 1 || channels > 2)
        return Fail("The sound's rate or channels do not fit FLAC.");
    m_av = AvCodecLibrary();
    const AVCodec* codec = m_av != nullptr ? m_av->FindEncoder(AV_CODEC_ID_FLAC) : nullptr;
    if (codec == nullptr)
        return Fail("libavcodec's FLAC encoder cannot be had.");
    m_nChannels = channels;
    m_pContext = m_av->AllocContext(codec);
    m_pFrame = m_av->FrameAlloc();
    m_pPacket = m_av->PacketAlloc();
    if (m_pContext == nullptr || m_pFrame == nullptr || m_pPacket == nullptr)
        return Fail("There is not enough memory for the FLAC encoder.");
    m_pContext->sample_fmt = AV_SAMPLE_FMT_S16;
    m_pContext->sample_rate = static_cast<int>(rate);
    m_pContext->time_base = AVRational{1, static_cast<int>(rate)};
    m_av->DefaultLayout(&m_pContext->ch_layout, channels);
    if (m_av->Open(m_pContext, codec, nullptr) < 0 || m_pContext->frame_size <= 0 ||
        m_pContext->extradata_size < kStreamInfoBytes)
        return Fail("libavcodec's FLAC encoder refused the sound's rate or channels.");
    std::memcpy(m_streamInfo, m_pContext->extradata, kStreamInfoBytes);
    if (!NewFrame())
        return Fail("There is not enough memory for the FLAC encoder.");
    if (!m_file.Open(path) || !m_file.Write(kPreamble, sizeof kPreamble) ||
        !m_file.Write(m_streamInfo, kStreamInfoBytes)) {
        m_error = SystemErrorText(m_file.GetError());
        m_file.Close();
        return FALSE;
    }
    return TRUE;
}

bool CFlacWriter::NewFrame()
{
    m_av->FrameUnref(m_pFrame);
    m_pFrame->format = AV_SAMPLE_FMT_S16;
    m_pFrame->sample_rate = m_pContext->sample_rate;
    m_pFrame->nb_samples = m_pContext->frame_size;
    m_av->DefaultLayout(&m_pFrame->ch_layout, m_nChannels);
    m_nFilled = 0;
    return m_av->FrameGetBuffer(m_pFrame, 0) >= 0;
}

bool CFlacWriter::Write(const short* samples, DWORD frames)
{
    if (!m_error.empty() || !m_file.IsOpen())
        return false;
    const size_t frameBytes = 2 * static_cast<size_t>(m_nChannels);
    while (frames > 0) {
        const DWORD room = static_cast<DWORD>(m_pContext->frame_size - m_nFilled);
        const DWORD n = frames < room ? frames : room;
        std::memcpy(m_pFrame->data[0] + m_nFilled * frameBytes, samples, n * frameBytes);
        m_nFilled += static_cast<int>(n);
        samples += n * static_cast<DWORD>(m_nChannels);
        frames -= n;
        if (m_nFilled == m_pContext->frame_size && !Send(false))
            return false;
    }
    return true;
}

bool CFlacWriter::Send(bool last)
{
    if (m_nFilled > 0) {
        m_pFrame->nb_samples = m_nFilled;  // the last frame may be short
        m_pFrame->pts = m_nPts;
        m_nPts += m_nFilled;
        if (m_av->SendFrame(m_pContext, m_pFrame) < 0)
            return Fail("libavcodec's FLAC encoder failed.");
        if (!last && !NewFrame())
            return Fail("There is not enough memory for the FLAC encoder.");
    }
    if (last && m_av->SendFrame(m_pContext, nullptr) < 0)
        return Fail("libavcodec's FLAC encoder failed.");
    for (;;) {
        const int result = m_av->ReceivePacket(m_pContext, m_pPacket);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return Fail("libavcodec's FLAC encoder failed.");
        size_t size = 0;
        const uint8_t* info = m_av->PacketSideData(m_pPacket, AV_PKT_DATA_NEW_EXTRADATA, &size);
        if (info != nullptr && size >= kStreamInfoBytes)
            std::memcpy(m_streamInfo, info, kStreamInfoBytes);
        const bool written = m_pPacket->size <= 0 ||
                             m_file.Write(m_pPacket->data, static_cast<DWORD>(m_pPacket->size));
        m_av->PacketUnref(m_pPacket);
        if (!written) {
            m_error = SystemErrorText(m_file.GetError());
            return false;
        }
    }
}

bool CFlacWriter::Close()
{
    if (!m_file.IsOpen())
        return m_error.empty();
    // After a failure the file keeps what was written, with the first
    // STREAMINFO, which leaves the sample count open.
    if (m_error.empty() && Send(true))
        m_file.Overwrite(sizeof kPreamble, m_streamInfo, kStreamInfoBytes);
    if (!m_file.Close() && m_error.empty())
        m_error = SystemErrorText(m_file.GetError());
    Release();
    return m_error.empty();
}

std::string CFlacWriter::GetError() const
{
    return m_error;
}
