// A movie's soundtrack rendered into one file (MP3, WAV or FLAC), written
// through an output set, and what the rendering found.
#pragma once

#include <string>
#include <vector>

#include "audio_format.h"
#include "soundtrack.h"

class COutputSet;
class CSwf;
class CWorkProgress;
struct SMovieModel;

struct SoundtrackResult {
    std::string file;  // empty when none was written
    SSoundtrackReport report;  // its nSamples: what the file holds
    // Sample frames of silence that ended the track as rendered and were
    // left off its file, past the longest silent tail.
    unsigned long long nSilenceLeftOff = 0;
    double SilenceLeftOffSeconds() const { return static_cast<double>(nSilenceLeftOff) / kMixRate; }
    std::string failure;  // why the file could not be written; empty when it could
};

// Renders the soundtrack of the movie swf has read, as its model has it, into
// path, a file of the format, written through set (under its temporary name
// until the set puts it in place). No file is made for a movie whose
// timelines start no sound. progress, when given, hears how much of the main
// timeline's time is rendered. settings bound the track and the silence it
// ends with.
SoundtrackResult WriteSoundtrack(CSwf& swf, const SMovieModel& model, const std::string& path, EAudioFormat format,
                                 COutputSet* set, CWorkProgress* progress = nullptr,
                                 const SSoundtrackSettings& settings = SSoundtrackSettings());
