// A forward-only buffered reader over an open CRawFile, for walking tags.
// Lengths handed to it come from the file and are trusted for nothing: it
// only ever moves forward, and past the end of the file it reads nothing.
#pragma once

#include "raw_file.h"

#include <memory>

class CFileCursor {
public:
    explicit CFileCursor(CRawFile& file);
    CFileCursor(const CFileCursor&) = delete;
    CFileCursor& operator=(const CFileCursor&) = delete;

    // Places the cursor at offset from the start of the file. FALSE when
    // the file cannot be read there.
    BOOL Start(DWORD offset);
    // Copies up to count bytes; fewer only at the end of the file.
    DWORD Read(BYTE* buffer, DWORD count)
    {
        // Tag headers are small and nearly always buffered already.
        if (count <= m_nFilled - m_nNext) {
            for (DWORD i = 0; i < count; ++i)
                buffer[i] = m_buffer[m_nNext + i];
            m_nNext += count;
            return count;
        }
        return ReadSlow(buffer, count);
    }
    // Points data at the bytes that follow, at most limit of them, and
    // answers how many; 0 at the end of the file. Advance passes over them.
    DWORD Peek(const BYTE** data, DWORD limit);
    void Advance(DWORD count);
    // Moves forward by count bytes, or to the end of the file.
    void Skip(DWORD count);
    // Where in the file the next byte handed out lies.
    DWORD Offset() const { return m_nFileAt - (m_nFilled - m_nNext); }

private:
    bool Fill();
    DWORD ReadSlow(BYTE* buffer, DWORD count);

    CRawFile& m_file;
    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_nCapacity;
    DWORD m_nFilled;  // bytes in the buffer
    DWORD m_nNext;    // the next byte to hand out
    bool m_bEnd;      // nothing more can be read
    DWORD m_nFileAt;  // the file offset just after the buffered bytes
};
