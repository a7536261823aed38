// Where a SetFilePointer call lands: the same rule for the files on disk and
// for the fuzz build's files in memory.
#pragma once

#include "last_error.h"

#include <cstdint>

// The position that distance (with its high part, when given) reaches from
// base; -1, with the last error set, when it lies before the start of the
// file or, without a high part, beyond the 32 bits the call can report.
inline std::int64_t SeekTarget(std::int64_t base, LONG distance, const LONG* distanceHigh)
{
    std::int64_t move = distance;
    if (distanceHigh != nullptr)
        move = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                         static_cast<std::uint32_t>(distance));
    const std::int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return -1;
    }
    if (distanceHigh == nullptr && target > 0xFFFFFFFFll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return target;
}
