// The bytes of a sound or stream block that the model knows by where they
// lie, read from the file piece by piece.
#pragma once

#include "buffer_sizes.h"
#include "raw_file.h"

#include <memory>
#include <new>

// The buffer a reader reads its ranges through: a window of the file,
// kSoundBufferSize bytes read at once from where a range starts, kept from
// one range to the next, so that ranges read in the file's order (a
// stream's blocks, the tags of a movie in turn) take one read for many.
// A buffer serves one file for its whole life.
class CReadBuffer {
public:
    // The bytes held from offset on, and how many in *held; nullptr when
    // the window does not hold offset.
    const BYTE* At(DWORD offset, DWORD* held) const
    {
        if (!m_data || offset < m_nStart || offset - m_nStart >= m_nHeld)
            return nullptr;
        *held = m_nHeld - (offset - m_nStart);
        return m_data.get() + (offset - m_nStart);
    }

    // Reads the window from offset on; false when nothing is there (the
    // file ends, cannot be read there, or memory runs out).
    bool Fill(CRawFile& file, DWORD offset)
    {
        m_nHeld = 0;
        if (!m_data)
            m_data.reset(new (std::nothrow) BYTE[kSoundBufferSize]);
        if (!m_data || offset > 0x7FFFFFFF || file.Seek(static_cast<LONG>(offset), FILE_BEGIN) != offset)
            return false;
        m_nStart = offset;
        m_nHeld = file.Read(m_data.get(), kSoundBufferSize);
        return m_nHeld > 0;
    }

private:
    std::unique_ptr<BYTE[]> m_data;
    DWORD m_nStart = 0;
    DWORD m_nHeld = 0;
};

// Reads count bytes at offset of the file through buffer to use(data, n),
// as far as the file goes; false as soon as use answers false.
template <class Use>
bool ReadFileRange(CRawFile& file, DWORD offset, DWORD count, CReadBuffer& buffer, Use use)
{
    while (count > 0) {
        DWORD held = 0;
        const BYTE* data = buffer.At(offset, &held);
        if (data == nullptr) {
            if (!buffer.Fill(file, offset))
                return true;
            data = buffer.At(offset, &held);
        }
        const DWORD n = count < held ? count : held;
        if (!use(data, n))
            return false;
        offset += n;
        count -= n;
    }
    return true;
}

// The same through a buffer of its own, for a reader that reads once.
template <class Use>
bool ReadFileRange(CRawFile& file, DWORD offset, DWORD count, Use use)
{
    CReadBuffer buffer;
    return ReadFileRange(file, offset, count, buffer, use);
}
