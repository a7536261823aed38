// The console converter's command line: the options, their parsing, and the
// texts of --help and --version.
#pragma once

#include <string>
#include <vector>

#include "sound_choices.h"

struct Options {
    bool help = false;
    bool version = false;
    bool info = false;
    bool json = false;
    bool recursive = false;     // -r: folders with their subfolders
    bool skipExisting = false;  // movies whose files are in place are skipped
    bool haveFileList = false;  // --files-from
    std::string fileList;       // its FILE, "-" for standard input
    bool nulSeparated = false;  // -0: the list's PATHs end in NUL bytes
    SSoundChoices choices;  // --each, --sprites, --format, --soundtrack, --cues, --max-seconds
    bool haveMaxSeconds = false;
    bool haveOutputFolder = false;
    std::string outputFolder;
    int jobs = 0;  // movies converted at once; 0 until parsed, then at least 1
    std::vector<std::string> paths;
};

// False with *error set on a usage error. defaultJobs is the number of
// cores, used when -j is not given.
bool ParseArguments(int argc, char** argv, int defaultJobs, Options* options, std::string* error);

extern const char kUsage[];
// Every option with an example, the output names, the rows and the exit
// status; the manual page says the same.
extern const char kHelpText[];
extern const char kVersionText[];
