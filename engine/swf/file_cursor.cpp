// The cursor reads the file in large chunks and serves tag headers and bodies
// from memory; bodies it skips past the buffer are skipped with a seek.
#include "file_cursor.h"

#include "buffer_sizes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kBufferSize = kCursorBufferSize;
// The furthest one relative seek may move.
constexpr DWORD kMaxSeekStep = 0x7FFFFFFF;

}  // namespace

CFileCursor::CFileCursor(CRawFile& file)
    : m_file(file), m_buffer(new (std::nothrow) BYTE[kBufferSize]), m_nCapacity(kBufferSize), m_nFilled(0),
      m_nNext(0), m_bEnd(false), m_nFileAt(0)
{
    // Without memory for a buffer, read a little at a time from a small one.
    static_assert(kBufferSize >= 16, "buffer too small");
    if (!m_buffer) {
        m_buffer.reset(new (std::nothrow) BYTE[16]);
        m_nCapacity = m_buffer ? 16 : 0;
    }
}

BOOL CFileCursor::Start(DWORD offset)
{
    m_nFilled = m_nNext = 0;
    m_nFileAt = offset;
    m_bEnd = m_nCapacity == 0 || offset > kMaxSeekStep || m_file.Seek(static_cast<LONG>(offset), FILE_BEGIN) != offset;
    return !m_bEnd;
}

bool CFileCursor::Fill()
{
    if (m_nNext < m_nFilled)
        return true;
    m_nFilled = m_nNext = 0;
    if (m_bEnd)
        return false;
    m_nFilled = m_file.Read(m_buffer.get(), m_nCapacity);
    m_nFileAt += m_nFilled;
    if (m_nFilled == 0)
        m_bEnd = true;
    return m_nFilled > 0;
}

DWORD CFileCursor::ReadSlow(BYTE* buffer, DWORD count)
{
    DWORD done = 0;
    while (done < count) {
        const BYTE* data;
        const DWORD n = Peek(&data, count - done);
        if (n == 0)
            break;
        std::memcpy(buffer + done, data, n);
        Advance(n);
        done += n;
    }
    return done;
}

DWORD CFileCursor::Peek(const BYTE** data, DWORD limit)
{
    if (!Fill())
        return 0;
    *data = m_buffer.get() + m_nNext;
    return std::min(limit, m_nFilled - m_nNext);
}

void CFileCursor::Advance(DWORD count)
{
    m_nNext += std::min(count, m_nFilled - m_nNext);
}

void CFileCursor::Skip(DWORD count)
{
    const DWORD buffered = m_nFilled - m_nNext;
    if (count <= buffered) {
        m_nNext += count;
        return;
    }
    DWORD remaining = count - buffered;
    m_nFilled = m_nNext = 0;
    m_nFileAt += remaining;
    // The file stands just after the buffered bytes. A seek past the end
    // succeeds and the next read finds nothing; a seek that fails (a
    // position beyond what 32 bits can report) ends the reading instead of
    // leaving the cursor inside the body.
    while (remaining > 0 && !m_bEnd) {
        const DWORD step = std::min(remaining, kMaxSeekStep);
        if (m_file.Seek(static_cast<LONG>(step), FILE_CURRENT) == INVALID_SET_FILE_POINTER)
            m_bEnd = true;
        remaining -= step;
    }
}
