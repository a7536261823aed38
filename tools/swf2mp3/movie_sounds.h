// Every sound of a movie, listed from the engine's model of it and, on
// request, written one file each: the converter's own walk for --each,
// --sprites, --json and WAV or FLAC. Without those options the engine's
// extractor writes the files, byte for byte as the window does.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "audio_format.h"
#include "silent_sound.h"
#include "sound_facts.h"
#include "swf_failure.h"
#include "win32_api.h"

class COutputSet;
class CStemTable;
class CSwf;

struct SoundEntry {
    enum Kind { kStream, kEvent, kClip };
    Kind kind = kStream;
    long id = -1;  // the DefineSound's or the clip's character id; -1 for the movie's own stream
    bool exported = false;
    std::string exportName;  // the first name the movie exports the sound under, as stored
    SSoundFacts facts = {};
    std::string file;  // the file the sound went to; empty when none
    bool silent = false;  // to be written, it gave nothing: no file, for reason
    SSilentSound::Reason reason = SSilentSound::kNoData;
};

// The entry as a sound that gave nothing, for DescribeSilentSound.
SSilentSound SilentSoundOf(const SoundEntry& entry);

struct MovieSoundsSettings {
    bool write = true;    // false: list only (--info)
    bool each = false;    // each DefineSound to its own file
    bool sprites = false;  // each clip's stream to its own file
    EAudioFormat format = EAudioFormat::kMp3;  // of every file written
    bool soundtrack = false;  // the soundtrack takes the place of the movie's stream and event files
    std::string folderText;  // empty, or the output folder with a separator at its end
    std::string stem;        // the movie's output stem
    const CStemTable* batchStems = nullptr;  // the main stems of the output folder's movies
    COutputSet* output = nullptr;  // the files written through it; null: under their own names
    HWND progressWindow = nullptr;
};

struct MovieSounds {
    std::vector<SoundEntry> sounds;  // in the order the movie holds them
    std::vector<std::string> written;  // each file written once, in the order first opened
    SwfFailure failure;              // the file that could not be written, if any
};

// Lists the sounds of the movie that swf has read (top level and clips), as
// the engine's model has them, and writes them as the settings ask. The
// writing stops at the first file that cannot be written.
MovieSounds ExtractMovieSounds(CSwf& swf, const MovieSoundsSettings& settings);
