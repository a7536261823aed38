// One movie of a batch: its header read, its sound written, and the texts
// that report it. Runs in whichever thread the batch gives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "movie_files.h"
#include "win32_api.h"

class CStemTable;
class CTempCopies;

struct MovieJob {
    std::string path;
    std::string name;  // the file name, with its extension
    std::string stem;  // the output names' start, unique within its output folder
    std::string folderText;  // empty, or the output folder with a separator at its end
    std::shared_ptr<const CStemTable> folderStems;  // the stems of the movies of that folder
};

struct ConvertSettings {
    bool info = false;
    SSoundChoices choices;  // --sprites, --each, --soundtrack, --format
    bool json = false;     // --json: every sound listed
    bool skipExisting = false;  // --skip-existing: a movie whose files are in place is not converted
    CTempCopies* tempCopies = nullptr;
};

struct MovieResult {
    std::vector<std::string> row;      // the eight texts of the file list
    std::vector<std::string> outcome;  // each file written, or why nothing was
    bool yielded = false;              // sound written (or in place); with --info, the header read
    bool skipped = false;              // its files were in place already
    bool incomplete = false;           // written, but not all of it: a soundtrack cut, a movie cut short
    bool cutShort = false;             // the movie's compressed body ends early; what inflates was read
    std::string complaint;             // a failure, for standard error; empty when none
    std::string signature;             // the movie's first three bytes; empty when unreadable
    std::vector<SMovieSound> sounds;   // with --json, --each or --sprites
    bool hasSoundtrack = false;        // with --soundtrack, when the movie was read
    SoundtrackResult soundtrack;
};

// Converts (or with info, only reads) one movie. Its files are written under
// temporary names and put in place together at its end, NAME.mp3 last; a
// movie that fails puts none in place. With skipExisting a movie whose
// NAME.mp3 stands in its output folder is skipped. progressWindow receives
// WM_SWF_PROGRESS from this thread; null for none.
MovieResult ConvertMovie(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow);
// The same, except that a movie that runs the program out of memory (or
// meets any other exception) fails alone: its line says why.
MovieResult ConvertMovieOrFail(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow);
