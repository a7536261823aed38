// Small writes (one MP3 frame per tag is common) are gathered in a buffer.
#include "file_sink.h"

#include "buffer_sizes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kBufferSize = kSinkBufferSize;

}  // namespace

CFileSink::CFileSink() : m_nUsed(0), m_dwError(0) {}

CFileSink::~CFileSink()
{
    Close();
}

BOOL CFileSink::Open(const char* path)
{
    m_dwError = 0;
    if (!m_file.Open(path, FILE_WRITE_DATA)) {
        m_dwError = GetLastError();
        if (m_dwError == 0)
            m_dwError = ERROR_GEN_FAILURE;
        return FALSE;
    }
    // Without memory for a buffer, every write goes straight to the file.
    m_buffer.reset(new (std::nothrow) BYTE[kBufferSize]);
    m_nUsed = 0;
    return TRUE;
}

bool CFileSink::IsOpen() const
{
    return m_file.m_hFile != INVALID_HANDLE_VALUE;
}

DWORD CFileSink::GetError() const
{
    return m_dwError;
}

bool CFileSink::WriteThrough(const BYTE* data, DWORD count)
{
    if (m_dwError != 0)
        return false;
    SetLastError(0);
    if (m_file.Write(data, count) == count)
        return true;
    m_dwError = GetLastError();
    // A short write without an error code: the disk took no more.
    if (m_dwError == 0)
        m_dwError = ERROR_DISK_FULL;
    return false;
}

bool CFileSink::Write(const BYTE* data, DWORD count)
{
    if (m_dwError != 0)
        return false;
    if (!m_buffer)
        return WriteThrough(data, count);
    // The file is written in whole buffers, so that every write but the
    // last covers whole pages.
    while (count > 0) {
        if (m_nUsed == 0 && count >= kBufferSize) {
            const DWORD whole = count - count % kBufferSize;
            if (!WriteThrough(data, whole))
                return false;
            data += whole;
            count -= whole;
            continue;
        }
        const DWORD n = std::min(count, kBufferSize - m_nUsed);
        std::memcpy(m_buffer.get() + m_nUsed, data, n);
        m_nUsed += n;
        data += n;
        count -= n;
        if (m_nUsed == kBufferSize && !Flush())
            return false;
    }
    return true;
}

bool CFileSink::Flush()
{
    const DWORD used = m_nUsed;
    m_nUsed = 0;
    return used == 0 || WriteThrough(m_buffer.get(), used);
}

bool CFileSink::Overwrite(DWORD offset, const BYTE* data, DWORD count)
{
    if (!Flush())
        return false;
    SetLastError(0);
    if (m_file.Seek(static_cast<LONG>(offset), FILE_BEGIN) != offset) {
        m_dwError = GetLastError() != 0 ? GetLastError() : ERROR_GEN_FAILURE;
        return false;
    }
    return WriteThrough(data, count);
}

bool CFileSink::Close()
{
    if (IsOpen())
        Flush();
    m_file.Close();
    m_buffer.reset();
    m_nUsed = 0;
    return m_dwError == 0;
}
