// swf2mp3: the console converter. Pulls the sound out of SWF movies with the
// same engine as the window, for batch and headless use. One tab-separated
// line per movie on standard output: the eight texts of the window's
// file-list row, then what was written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "cli_platform.h"
#include "interrupt.h"
#include "movie_json.h"
#include "options.h"
#include "output_names.h"
#include "progress_bar.h"
#include "row_text.h"
#include "same_file.h"
#include "sound_names.h"
#include "temp_copies.h"

namespace {

enum ExitCode { kExitAllSound = 0, kExitSomeWithoutSound = 1, kExitUsage = 2 };

void Complain(const std::string& message)
{
    // One line whatever the message holds.
    std::string line = "swf2mp3: " + message;
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    fputs((line + '\n').c_str(), stderr);
    fflush(stderr);
}

bool IsSeparator(char c)
{
    return c != '\0' && strchr(kPathSeparators, c) != nullptr;
}

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && IsSeparator(path.back());
}

std::string FileNameOf(const std::string& path)
{
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1]))
        --i;
    return path.substr(i);
}

// The separator that the folder text already uses, else the system's own.
char SeparatorFor(const std::string& folder)
{
    const size_t i = folder.find_last_of(kPathSeparators);
    return i == std::string::npos ? kPathSeparators[0] : folder[i];
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return EndsWithSeparator(folder) ? folder + name : folder + SeparatorFor(folder) + name;
}

// Expands the arguments into the movies to read: a file stands for itself,
// a folder for its own *.swf files in name order. A PATH that names nothing
// or cannot be read is reported and raises *status to 2; a folder without
// movies is reported and counts as a movie without sound.
std::vector<MovieJob> CollectMovies(const std::vector<std::string>& paths, int* status)
{
    std::vector<MovieJob> movies;
    for (const std::string& path : paths) {
        switch (GetPathKind(path)) {
        case PathKind::kMissing:
            Complain("no such file or folder: " + EscapeField(path));
            *status = kExitUsage;
            break;
        case PathKind::kFile:
            movies.push_back({path, FileNameOf(path), ""});
            break;
        case PathKind::kFolder: {
            std::vector<std::string> names;
            std::string reason;
            if (!ListSwfFiles(path, &names, &reason)) {
                Complain("cannot read the folder " + EscapeField(path) + ": " + reason);
                *status = kExitUsage;
            } else if (names.empty()) {
                Complain("no .swf files in " + EscapeField(path));
                *status = std::max<int>(*status, kExitSomeWithoutSound);
            }
            for (const std::string& name : names)
                movies.push_back({JoinPath(path, name), name, ""});
            break;
        }
        }
    }
    return movies;
}

// The text that output names start with: empty for the current folder, else
// the folder with a separator at its end. The folder is created when it is
// missing, one level only, as the window does.
bool PrepareOutputFolder(const Options& options, std::string* folderText)
{
    folderText->clear();
    if (!options.haveOutputFolder)
        return true;
    const std::string& folder = options.outputFolder;
    const PathKind kind = GetPathKind(folder);
    if (kind == PathKind::kFile) {
        Complain("the output folder is a file: " + EscapeField(folder));
        return false;
    }
    std::string reason;
    if (kind == PathKind::kMissing && !CreateFolder(folder, &reason)) {
        Complain("cannot create the output folder " + EscapeField(folder) + ": " + reason);
        return false;
    }
    *folderText = EndsWithSeparator(folder) ? folder : folder + SeparatorFor(folder);
    return true;
}

// The console's code page back as it was on every way out.
struct CConsoleScope {
    CConsoleScope() { PrepareConsole(); }
    ~CConsoleScope() { RestoreConsole(); }
};

}  // namespace

int main(int argc, char** argv)
{
    CConsoleScope console;
    Options options;
    std::string error;
    if (!ParseArguments(argc, argv, static_cast<int>(std::thread::hardware_concurrency()), &options, &error)) {
        Complain(error + " (" + kUsage + ")");
        return kExitUsage;
    }
    if (options.help) {
        fputs(kHelpText, stdout);
        return kExitAllSound;
    }
    if (options.version) {
        fputs(kVersionText, stdout);
        return kExitAllSound;
    }

    std::string folderText;
    if (!options.info && !PrepareOutputFolder(options, &folderText))
        return kExitUsage;
    int status = kExitAllSound;
    std::vector<MovieJob> movies = CollectMovies(options.paths, &status);
    std::vector<std::string> names;
    for (const MovieJob& movie : movies)
        names.push_back(movie.name);
    std::vector<int> sameAs;
    const std::vector<std::string> stems = AssignStems(
        names,
        [&movies](size_t a, size_t b) { return IsSameFile(movies[a].path.c_str(), movies[b].path.c_str()) != 0; },
        &sameAs);
    std::set<std::string> batchStems;
    for (size_t i = 0; i < movies.size(); ++i) {
        movies[i].stem = stems[i];
        batchStems.insert(FoldedName(stems[i]));
    }

    // Both live as long as the program: an interrupt may come at any moment.
    auto* tempCopies = new CTempCopies(folderText);
    auto* bar = new CProgressBar(stderr, !options.info && StderrIsTerminal(), movies.size());
    HandleInterrupts([tempCopies, bar]() {
        tempCopies->DeleteAllForExit();
        bar->Clear();
        RestoreConsole();
    });

    ConvertSettings settings;
    settings.info = options.info;
    settings.each = options.each;
    settings.sprites = options.sprites;
    settings.json = options.json;
    settings.batchStems = &batchStems;
    settings.folderText = folderText;
    settings.tempCopies = tempCopies;
    RunBatch(movies, sameAs, options.jobs, settings, *bar, [&](size_t, const MovieResult& result) {
        bar->Clear();
        if (!result.complaint.empty())
            Complain(result.complaint);
        if (options.json) {
            fputs((MovieJsonLine(result) + '\n').c_str(), stdout);
        } else {
            std::vector<std::string> fields = result.row;
            fields.insert(fields.end(), result.outcome.begin(), result.outcome.end());
            fputs((JoinFields(fields) + '\n').c_str(), stdout);
        }
        fflush(stdout);
        if (!result.yielded && status == kExitAllSound)
            status = kExitSomeWithoutSound;
    });
    bar->Clear();
    return status;
}
