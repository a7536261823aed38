// swf2mp3: the console converter. Pulls the sound out of SWF movies with the
// same engine as the window, for batch and headless use. One tab-separated
// line per movie on standard output: the eight texts of the window's
// file-list row, then what was written.
#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "movie_walk.h"
#include "path_list.h"
#include "cli_platform.h"
#include "interrupt.h"
#include "movie_json.h"
#include "options.h"
#include "output_set.h"
#include "progress_bar.h"
#include "row_text.h"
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
    *folderText = FolderText(folder);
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
    std::unique_ptr<CPathList> list;
    if (options.haveFileList) {
        list.reset(new CPathList(options.fileList, options.nulSeparated));
        std::string reason;
        if (!list->Open(&reason)) {
            Complain("cannot read the list " + EscapeField(options.fileList) + ": " + reason);
            return kExitUsage;
        }
    }
    // Both live as long as the program: an interrupt may come at any moment.
    auto* tempCopies = new CTempCopies(folderText);
    auto* bar = new CProgressBar(stderr, !options.info && StderrIsTerminal());
    HandleInterrupts([tempCopies, bar]() {
        tempCopies->DeleteAllForExit();
        COutputSet::DeleteAllForExit();
        bar->Clear();
        RestoreConsole();
    });

    MovieWalkSettings walkSettings;
    walkSettings.recursive = options.recursive;
    walkSettings.makeFolders = !options.info;
    walkSettings.folderText = folderText;
    CMovieWalk walk(walkSettings, options.paths, list.get(), [bar](const std::string& message) {
        bar->Clear();
        Complain(message);
    });
    size_t taken = 0;
    const MovieSource source = [&](MovieJob* job, long long* sameAs) {
        if (walk.Next(job, sameAs)) {
            ++taken;
            return true;
        }
        // A list is counted when it ends.
        if (list)
            bar->SetTotal(taken);
        return false;
    };
    // The PATHs of the command line are counted for the total: movies named
    // one by one at once, folders aside while the movies convert.
    std::atomic<bool> stopCounting{false};
    std::thread counter;
    if (bar->Enabled() && !list) {
        const bool folders = std::any_of(options.paths.begin(), options.paths.end(), [](const std::string& path) {
            return GetPathKind(path) == PathKind::kFolder;
        });
        if (!folders) {
            bar->SetTotal(CountMovies(options.paths, options.recursive, stopCounting));
        } else {
            counter = std::thread([&]() {
                const size_t total = CountMovies(options.paths, options.recursive, stopCounting);
                if (!stopCounting)
                    bar->SetTotal(total);
            });
        }
    }

    ConvertSettings settings;
    settings.info = options.info;
    settings.choices = options.choices;
    settings.json = options.json;
    settings.skipExisting = options.skipExisting;
    settings.tempCopies = tempCopies;
    RunBatch(source, options.jobs, settings, *bar, [&](size_t, const MovieResult& result) {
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
        if ((!result.yielded || result.incomplete) && status == kExitAllSound)
            status = kExitSomeWithoutSound;
    });
    stopCounting = true;
    if (counter.joinable())
        counter.join();
    bar->Clear();
    return std::max(status, walk.Status());
}
