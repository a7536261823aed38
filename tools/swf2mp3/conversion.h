// One movie of a batch: its header read, its sound written, and the texts
// that report it. Runs in whichever thread the batch gives it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "movie_sounds.h"
#include "win32_api.h"

class CTempCopies;

struct MovieJob {
    std::string path;
    std::string name;  // the file name, with its extension
    std::string stem;  // the output names' start, unique within the batch
};

struct ConvertSettings {
    bool info = false;
    bool each = false;     // --each
    bool sprites = false;  // --sprites
    bool json = false;     // --json: every sound listed
    std::string folderText;  // empty, or the output folder with a separator at its end
    CTempCopies* tempCopies = nullptr;
    const std::set<std::string>* batchStems = nullptr;  // folded main stems of the batch
};

struct MovieResult {
    std::vector<std::string> row;      // the eight texts of the file list
    std::vector<std::string> outcome;  // each file written, or why nothing was
    bool yielded = false;              // sound written; with --info, the header read
    std::string complaint;             // a failure, for standard error; empty when none
    std::string signature;             // the movie's first three bytes; empty when unreadable
    std::vector<SoundEntry> sounds;    // with --json, --each or --sprites
};

// Converts (or with info, only reads) one movie. progressWindow receives
// WM_SWF_PROGRESS from this thread; null for none.
MovieResult ConvertMovie(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow);
