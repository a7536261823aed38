// Why a conversion wrote less than the movie holds: the reader's record of
// the file it could not write, and the English sentence the window and the
// console converter show for it.
#pragma once

#include "win32_api.h"

#include <string>

struct SwfFailure {
    enum Kind {
        kNone,
        kCreateOutput,    // an output file could not be created
        kWriteOutput,     // a write to an output file failed (a full disk, a folder gone)
        kOutputIsSource,  // an output path names the movie being read
    };
    Kind kind = kNone;
    std::string path;  // the output file concerned
    DWORD error = 0;   // GetLastError's code; 0 for kOutputIsSource
    std::string reason;  // the reason in words, when it is not the system's (an encoder's)
};

// "Cannot write C:\out\song.mp3: There is not enough space on the disk." An
// empty text for kNone.
std::string DescribeSwfFailure(const SwfFailure& failure);
// The failure of a file's create or write: a failed write of a file that was
// never created failed to create it. error is the system's code, reason the
// words when they are not the system's.
SwfFailure OutputFailure(const std::string& path, bool created, DWORD error, const std::string& reason);
