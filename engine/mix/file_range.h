// The bytes of a sound or stream block that the model knows by where they
// lie, read from the file piece by piece.
#pragma once

#include "buffer_sizes.h"
#include "raw_file.h"

#include <memory>
#include <new>

// Reads count bytes at offset of the file to use(data, n), as far as the
// file goes; false as soon as use answers false.
template <class Use>
bool ReadFileRange(CRawFile& file, DWORD offset, DWORD count, Use use)
{
    if (offset > 0x7FFFFFFF || file.Seek(static_cast<LONG>(offset), FILE_BEGIN) != offset)
        return true;
    const DWORD size = count < kSoundBufferSize ? count : kSoundBufferSize;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size > 0 ? size : 1]);
    if (!buffer)
        return true;
    while (count > 0) {
        const DWORD n = file.Read(buffer.get(), count < size ? count : size);
        if (n == 0)
            return true;
        if (!use(buffer.get(), n))
            return false;
        count -= n;
    }
    return true;
}
