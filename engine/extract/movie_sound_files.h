// A movie's sounds as files of their own: the stream of the movie and of
// each clip, and its event sounds together in one file or each in its own,
// in MP3, WAV or FLAC. Every sound of the engine's model is listed with the
// file it went to, or why it gave nothing.
#pragma once

#include <string>
#include <vector>

#include "silent_sound.h"
#include "sound_choices.h"
#include "sound_inventory.h"
#include "swf_failure.h"
#include "win32_api.h"

class COutputSet;
class CSwf;
class CWorkProgress;
struct SMovieModel;

// One sound of the movie's inventory, and what became of it.
struct SMovieSound {
    SSoundItem item;
    std::string file;      // the file the sound went to; empty when none
    bool bSilent = false;  // it was to be written and gave nothing: no file, for reason
    SSilentSound::Reason reason = SSilentSound::kNoData;

    // The sound as one that gave nothing, for DescribeSilentSound.
    SSilentSound Silent() const;
};

// The names of the files that belong to one sound (a clip's stream, and a
// DefineSound written alone), chosen by the caller, who knows what else its
// output folder holds. Each call takes a name; a file name, without folder.
class ISoundFileNames {
public:
    virtual std::string ClipFile(WORD clipId) = 0;
    virtual std::string SoundFile(const SSoundItem& sound) = 0;

protected:
    ~ISoundFileNames() = default;
};

struct SMovieSoundFiles {
    // bEach, bSprites, the format, and bSoundtrack, whose file takes the
    // place of the movie's stream and event files (written elsewhere).
    SSoundChoices choices;
    std::string folderText;  // empty, or the output folder with a separator at its end
    std::string stem;        // the movie's output stem: STEM.mp3 and STEM_event.mp3
    ISoundFileNames* pNames = nullptr;  // the clips' and the sounds' files
    COutputSet* pOutput = nullptr;      // the files written through it; null: under their own names
    CWorkProgress* pProgress = nullptr;  // told of the frames and the sounds written, in two steps; may be null
};

struct SMovieSounds {
    std::vector<SMovieSound> sounds;   // in the order the movie holds them
    std::vector<std::string> written;  // each file written once: the movie's own, its event file, then the rest
    SwfFailure failure;                // the file that could not be written, if any
};

// The sounds of a model, none written.
std::vector<SMovieSound> ListMovieSounds(const SMovieModel& model);

// Lists the sounds of the movie swf has read, as its model has them, and
// writes them as files asks, reading their bytes where the model says they
// lie. The writing stops at the first file that cannot be written; what was
// written stays. Its progress is two steps: the movie's frames as its
// streams and event file are written, then the sounds written each alone
// (a step that is over at once without bEach).
SMovieSounds WriteMovieSounds(CSwf& swf, const SMovieModel& model, const SMovieSoundFiles& files);
