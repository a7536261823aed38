// The formats' names, kept in one table.
#include "audio_format.h"

#include <cstring>

namespace {

// Extension and name lookups both scan one table linearly, so a new format needs a row here
// besides its enumerator.
struct SFormatName {
    EAudioFormat format;
    const char* name;
    const char* extension;
};

constexpr SFormatName kNames[] = {
    {EAudioFormat::kMp3, "mp3", ".mp3"},
    {EAudioFormat::kWav, "wav", ".wav"},
    {EAudioFormat::kFlac, "flac", ".flac"},
};

}  // namespace

const char* AudioFormatExtension(EAudioFormat format)
{
    for (const SFormatName& entry : kNames) {
        if (entry.format == format)
            return entry.extension;
    }
    // Reached only when the table has no row for the value; the result is never null.
    return ".mp3";
}

bool ParseAudioFormat(const char* name, EAudioFormat* format)
{
    for (const SFormatName& entry : kNames) {
        if (std::strcmp(name, entry.name) == 0) {
            *format = entry.format;
            return true;
        }
    }
    // *format keeps its earlier value here, so a default set by the caller survives.
    return false;
}
