// Small writes (one MP3 frame per tag is common) are gathered in a buffer.
#include "file_sink.h"

#include <algorithm>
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
    // The file is written in whole buffers, so that every write but the
    // last covers whole pages.
    while (count > 0) {
        if (m_nUsed == 0 && count >= kBufferSize) {
            const DWORD whole = count - count % kBufferSize;
            m_file.Write(data, whole);
            data += whole;
            count -= whole;
            continue;
        }
        const DWORD n = std::min(count, kBufferSize - m_nUsed);
        std::memcpy(m_buffer.get() + m_nUsed, data, n);
        m_nUsed += n;
        data += n;
        count -= n;
        if (m_nUsed == kBufferSize)
            Flush();
    }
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
