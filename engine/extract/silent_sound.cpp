// The words a listing shows for a sound that gave nothing.
#include "silent_sound.h"

#include "sound_decoder.h"
#include "sound_facts.h"

#include <cstring>

// The order of the tests decides the answer when several causes hold: an empty body is kNoData
// whatever its format, and data of an undefined format is kUndefinedFormat whether or not the
// decoder library loads.
SSilentSound::Reason WhySilent(const SSoundFormat& format, unsigned long long dataBytes)
{
    if (dataBytes == 0)
        return SSilentSound::kNoData;
    // The name is compared as text, so this literal must stay the same as the one SoundFormatName
    // gives.
    if (std::strcmp(SoundFormatName(format.nFormat), "unknown") == 0)
        return SSilentSound::kUndefinedFormat;
    if (!DecoderLibraryLoaded())
        return SSilentSound::kNoDecoder;
    return SSilentSound::kUndecodable;
}

const char* SilentReasonText(SSilentSound::Reason reason)
{
    switch (reason) {
    case SSilentSound::kNoData: return "it holds no sound data";
    case SSilentSound::kCutHead: return "its tag ends within its head, before its id";
    case SSilentSound::kUndefinedFormat: return "its format is not one Flash defines";
    case SSilentSound::kUndecodable: return "its data decodes to no sound";
    case SSilentSound::kNoDecoder: return kNoDecoderLibrary;
    }
    // Reached only by a value outside the enum, since each reason returns above.
    return "";
}

std::string DescribeSilentSound(const SSilentSound& sound)
{
    std::string what;
    switch (sound.kind) {
    case SSilentSound::kStream: what = "the stream sound"; break;
    case SSilentSound::kEvent:
        // An id of 0 is still named; only a negative one, as for a cut head, drops the number.
        what = sound.id >= 0 ? "event sound " + std::to_string(sound.id) : std::string("an event sound");
        break;
    case SSilentSound::kClip: what = "the stream sound of clip " + std::to_string(sound.id); break;
    }
    return what + " gave no sound: " + SilentReasonText(sound.reason);
}
