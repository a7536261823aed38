// The 44-byte header of 16-bit PCM ("fmt " of 16 bytes, format 1) is written
// first with sizes of 0, so that a file cut short by a failure still opens,
// and again with the sizes when the file is closed.
#include "wav_writer.h"

#include "system_error.h"

#include <cstring>

namespace {

constexpr DWORD kHeaderBytes = 44;
// RIFF counts in 32 bits: the data and the 36 header bytes after "RIFF" and
// its size.
constexpr unsigned long long kMaxDataBytes = 0xFFFFFFFFull - 36;

void Put16(BYTE* at, unsigned value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

void Put32(BYTE* at, DWORD value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

void MakeHeader(BYTE* header, DWORD rate, int channels, DWORD dataBytes)
{
    const unsigned blockAlign = 2 * static_cast<unsigned>(channels);
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1);  // integer PCM
    Put16(header + 22, static_cast<unsigned>(channels));
    Put32(header + 24, rate);
    Put32(header + 28, rate * blockAlign);
    Put16(header + 32, blockAlign);
    Put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, dataBytes);
}

}  // namespace

CWavWriter::CWavWriter() : m_nRate(0), m_nChannels(0), m_nDataBytes(0) {}

CWavWriter::~CWavWriter() = default;

bool CWavWriter::Fail(const char* reason)
{
    if (m_error.empty())
        m_error = reason;
    return false;
}

BOOL CWavWriter::Open(const char* path, DWORD rate, int channels)
{
    m_error.clear();
    m_nDataBytes = 0;
    if (rate == 0 || channels < 1 || channels > 2)
        return Fail("The sound has no rate or more channels than two.");
    m_nRate = rate;
    m_nChannels = channels;
    BYTE header[kHeaderBytes];
    MakeHeader(header, rate, channels, 0);
    if (!m_file.Open(path) || !m_file.Write(header, kHeaderBytes)) {
        m_error = SystemErrorText(m_file.GetError());
        m_file.Close();
        return FALSE;
    }
    return TRUE;
}

bool CWavWriter::Write(const short* samples, DWORD frames)
{
    if (!m_error.empty() || !m_file.IsOpen())
        return false;
    const unsigned long long bytes = 2ull * static_cast<unsigned>(m_nChannels) * frames;
    if (m_nDataBytes + bytes > kMaxDataBytes)
        return Fail("The sound is too long for a WAV file (4 GB at most).");
    // Samples are little-endian in memory on every machine we build for, as
    // they are in the file.
    if (!m_file.Write(reinterpret_cast<const BYTE*>(samples), static_cast<DWORD>(bytes))) {
        m_error = SystemErrorText(m_file.GetError());
        return false;
    }
    m_nDataBytes += bytes;
    return true;
}

bool CWavWriter::Close()
{
    if (!m_file.IsOpen())
        return m_error.empty();
    BYTE header[kHeaderBytes];
    MakeHeader(header, m_nRate, m_nChannels, static_cast<DWORD>(m_nDataBytes));
    const bool written = m_file.Overwrite(0, header, kHeaderBytes);
    if (!m_file.Close() || !written) {
        if (m_error.empty())
            m_error = SystemErrorText(m_file.GetError());
    }
    return m_error.empty();
}

std::string CWavWriter::GetError() const
{
    return m_error;
}
