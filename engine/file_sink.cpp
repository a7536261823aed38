// Small writes (one MP3 frame per tag is common) are gathered in a buffer.
#include "file_sink.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kBufferSize = 64 * 1024;

}  // namespace

CFileSink::CFileSink() : m_nUsed(0) {}

CFileSink::~CFileSink()
{
    Close();
}

BOOL CFileSink::Open(const char* path)
{
    if (!m_file.Open(path, FILE_WRITE_DATA))
        return FALSE;
    // Without memory for a buffer, every write goes straight to the file.
    m_buffer.reset(new (std::nothrow) BYTE[kBufferSize]);
    m_nUsed = 0;
    return TRUE;
}

bool CFileSink::IsOpen() const
{
    return m_file.m_hFile != INVALID_HANDLE_VALUE;
}

void CFileSink::Write(const BYTE* data, DWORD count)
{
    if (!m_buffer) {
        m_file.Write(data, count);
        return;
    }
    if (count > kBufferSize - m_nUsed) {
        Flush();
        if (count >= kBufferSize) {
            m_file.Write(data, count);
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_nUsed, data, count);
    m_nUsed += count;
}

void CFileSink::Flush()
{
    if (m_nUsed > 0)
        m_file.Write(m_buffer.get(), m_nUsed);
    m_nUsed = 0;
}

void CFileSink::Close()
{
    if (IsOpen())
        Flush();
    m_file.Close();
    m_buffer.reset();
    m_nUsed = 0;
}
