// One movie of a batch: its header read, its sound written, and the texts
// that report it. Runs in whichever thread the batch gives it.
#pragma once

#include <string>
#include <vector>

#include "win32_api.h"

class CTempCopies;

struct MovieJob {
    std::string path;
    std::string name;  // the file name, with its extension
    std::string stem;  // the output names' start, unique within the batch
};

struct ConvertSettings {
    bool info = false;
    std::string folderText;  // empty, or the output folder with a separator at its end
    CTempCopies* tempCopies = nullptr;
};

struct MovieResult {
    std::vector<std::string> row;      // the eight texts of the file list
    std::vector<std::string> outcome;  // each file written, or why nothing was
    bool yielded = false;              // sound written; with --info, the header read
    std::string complaint;             // a failure, for standard error; empty when none
};

// Converts (or with info, only reads) one movie. progressWindow receives
// WM_SWF_PROGRESS from this thread; null for none.
MovieResult ConvertMovie(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow);
