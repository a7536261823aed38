// The encoder writes a frame that holds the Info frame's place first; when
// it is finished, the Info frame it gives is written over that frame.
// Sound at a rate MP3 does not have is resampled by LAME to the nearest rate
// that it has (5,512 Hz to 11,025 Hz).
#include "mp3_writer.h"

#include "system_error.h"

CMp3Writer::CMp3Writer() = default;

CMp3Writer::~CMp3Writer() = default;

BOOL CMp3Writer::Open(const char* path, DWORD rate, int channels)
{
    m_error.clear();
    if (rate == 0 || channels < 1 || channels > 2) {
        m_error = "The sound has no rate or more channels than two.";
        return FALSE;
    }
    if (!m_file.Open(path)) {
        m_error = SystemErrorText(m_file.GetError());
        return FALSE;
    }
    if (!m_encoder.Open(rate, channels, CMp3Encoder::Mp3Rate(rate), channels, EMp3Stream::kWholeFile)) {
        m_error = "The MP3 encoder refused the sound's rate or channels.";
        m_file.Close();
        return FALSE;
    }
    return TRUE;
}

bool CMp3Writer::Write(const short* samples, DWORD frames)
{
    if (!m_error.empty() || !m_file.IsOpen())
        return false;
    if (m_encoder.Encode(samples, frames, *this))
        return true;
    m_error = SystemErrorText(m_file.GetError());
    return false;
}

bool CMp3Writer::Close()
{
    if (!m_file.IsOpen())
        return m_error.empty();
    // After a failure the encoder is only closed: the file keeps the frames
    // that were written.
    const bool finished = m_error.empty() ? m_encoder.Finish(*this) : (m_encoder.Close(), true);
    if ((!m_file.Close() || !finished) && m_error.empty())
        m_error = SystemErrorText(m_file.GetError());
    return m_error.empty();
}

std::string CMp3Writer::GetError() const
{
    return m_error;
}

bool CMp3Writer::OnMp3(const BYTE* data, DWORD count)
{
    return m_file.Write(data, count);
}

bool CMp3Writer::OnInfoFrame(const BYTE* data, DWORD count)
{
    return m_file.Overwrite(0, data, count);
}
