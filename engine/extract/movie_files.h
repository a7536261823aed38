// A movie's files as the user chose them: its stream and event files, or
// with the choices each clip's stream and each event sound in a file of its
// own, the whole soundtrack, in MP3, WAV or FLAC. The files are written
// under temporary names and put in place together when the movie is done,
// its main file last; a movie that fails puts none in place. The window's
// Options and the console converter's options both come here, so both
// write the same files under the same names.
#pragma once

#include <string>
#include <vector>

#include "audio_format.h"
#include "movie_sound_files.h"
#include "sound_choices.h"
#include "soundtrack_file.h"
#include "win32_api.h"

class CStemTable;
class CSwf;
struct SMovieModel;

struct SMovieFilesJob {
    SSoundChoices choices;
    bool bListSounds = false;  // every sound listed with its file or why it gave none, whatever the choices
    std::string folderText;    // empty, or the output folder with a separator at its end
    std::string stem;          // the movie's output stem, unique within its output folder
    const CStemTable* pFolderStems = nullptr;  // the stems of that folder's movies, which no sound's file takes
    HWND progressWindow = nullptr;             // hears the whole work's progress, 0 to 100
};

struct SMovieFiles {
    std::vector<SMovieSound> sounds;  // in the movie's order
    SoundtrackResult soundtrack;      // its file empty unless it was put in place
    std::vector<std::string> files;   // put in place, the main file first
    std::string failure;              // why not every file was written or put in place; empty when none failed
    std::vector<SSilentSound> silent; // the sounds to be written that gave nothing, in the movie's order
};

// The engine's model of the sound of the movie that swf has read; false
// when its tags cannot be read, and then the model holds what could be.
bool ReadMovieModel(CSwf& swf, SMovieModel* model);

// The file whose presence says the movie is done: NAME.mp3 (.wav, .flac), or
// with the soundtrack NAME_soundtrack.mp3 (.wav, .flac).
std::string MainFilePath(const SMovieFilesJob& job);

// Writes the files of the movie that swf has read. The default choices,
// without the sounds listed, are the reader's own extraction, with its
// progress. Else the files come from the engine's model of the movie: the
// soundtrack first, then the streams, the clips and the event file, then
// the event sounds each alone; the progress covers them all.
SMovieFiles WriteMovieFiles(CSwf& swf, const SMovieFilesJob& job);
