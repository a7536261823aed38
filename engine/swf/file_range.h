// The bytes of a sound or stream block that the model knows by where they
// lie, read from the file piece by piece.
#pragma once

#include "buffer_sizes.h"
#include "raw_file.h"

#include <memory>
#include <new>

// The buffer a reader reads its ranges through, kept from one range to the
// next: it grows to the largest range up to kSoundBufferSize and is not
// given back until the reader goes.
class CReadBuffer {
public:
    // At least size bytes (size at most kSoundBufferSize), or nullptr when
    // memory runs out.
    BYTE* Get(DWORD size)
    {
        if (size > m_nSize || !m_data) {
            m_data.reset(new (std::nothrow) BYTE[size > 0 ? size : 1]);
            m_nSize = m_data ? size : 0;
        }
        return m_data.get();
    }

private:
    std::unique_ptr<BYTE[]> m_data;
    DWORD m_nSize = 0;
};

// Reads count bytes at offset of the file through buffer to use(data, n),
// as far as the file goes; false as soon as use answers false.
template <class Use>
bool ReadFileRange(CRawFile& file, DWORD offset, DWORD count, CReadBuffer& buffer, Use use)
{
    if (offset > 0x7FFFFFFF || file.Seek(static_cast<LONG>(offset), FILE_BEGIN) != offset)
        return true;
    const DWORD size = count < kSoundBufferSize ? count : kSoundBufferSize;
    BYTE* const data = buffer.Get(size);
    if (data == nullptr)
        return true;
    while (count > 0) {
        const DWORD n = file.Read(data, count < size ? count : size);
        if (n == 0)
            return true;
        if (!use(data, n))
            return false;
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
