// A sound that gave its file nothing: which one, and why. No file is made for
// such a sound; a conversion names it instead, in the same words wherever it
// is reported.
#pragma once

#include "tag_walk.h"

#include <string>

struct SSilentSound {
    enum Kind { kStream, kEvent, kClip };
    enum Reason {
        kNoData,           // nothing after its head: no sample data at all
        kCutHead,          // a DefineSound that ends within its head, before its id
        kUndefinedFormat,  // a format code that Flash does not define
        kUndecodable,      // data that decodes to no sample, such as half of one
        kNoDecoder,        // a format to decode, and libavcodec cannot be loaded
    };
    Kind kind;
    long id;  // the DefineSound's or the clip's id; -1 for the movie's own stream and a cut head
    Reason reason;
};

// Why a sound of this format gave nothing, when dataBytes of sample data
// came after its head (counted as read, so a body cut short by the end of
// the file counts what is there).
SSilentSound::Reason WhySilent(const SSoundFormat& format, unsigned long long dataBytes);
// "it holds no sound data", ...
const char* SilentReasonText(SSilentSound::Reason reason);
// "event sound 3 gave no sound: it holds no sound data"
std::string DescribeSilentSound(const SSilentSound& sound);
