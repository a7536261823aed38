// swf2mp3: the console converter. Pulls the MP3 sound out of SWF movies with
// the same engine and the same output names as the window, for batch and
// headless use. One tab-separated line per movie on standard output: the
// eight texts of the window's file-list row, then what was written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_platform.h"
#include "file_row.h"
#include "output_name.h"
#include "progress_bar.h"
#include "swf.h"

namespace {

const char kUsage[] = "usage: swf2mp3 [-o FOLDER] [--info] PATH...";

enum ExitCode { kExitAllSound = 0, kExitSomeWithoutSound = 1, kExitUsage = 2 };

struct Options {
    bool help = false;
    bool info = false;
    bool haveOutputFolder = false;
    std::string outputFolder;
    std::vector<std::string> paths;
};

struct Source {
    std::string path;
    std::string name;  // with its extension, without folder
};

void Complain(const std::string& message)
{
    fprintf(stderr, "swf2mp3: %s\n", message.c_str());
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
    size_t i = folder.find_last_of(kPathSeparators);
    return i == std::string::npos ? kPathSeparators[0] : folder[i];
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return EndsWithSeparator(folder) ? folder + name : folder + SeparatorFor(folder) + name;
}

// The engine's companion for event sound: the output path's ".mp3" becomes
// "_event.mp3".
std::string EventPathFor(const std::string& outputPath)
{
    return outputPath.substr(0, outputPath.size() - 4) + "_event.mp3";
}

// Returns false with *error set on a usage error.
bool ParseArguments(int argc, char** argv, Options* options, std::string* error)
{
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
            options->paths.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "-h" || arg == "--help") {
            options->help = true;
        } else if (arg == "--info") {
            options->info = true;
        } else if (arg == "-o") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                *error = "-o needs a folder";
                return false;
            }
            options->haveOutputFolder = true;
            options->outputFolder = argv[++i];
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (!options->help && options->paths.empty()) {
        *error = "no SWF file or folder given";
        return false;
    }
    return true;
}

// Expands the arguments into the movies to read: a file stands for itself, a
// folder for its own *.swf files in name order. False when a path names
// nothing (each such path gets its own line).
bool CollectSources(const std::vector<std::string>& paths, std::vector<Source>* sources)
{
    bool ok = true;
    for (const std::string& path : paths) {
        switch (GetPathKind(path)) {
        case PathKind::kMissing:
            Complain("no such file or folder: " + path);
            ok = false;
            break;
        case PathKind::kFile:
            sources->push_back({path, FileNameOf(path)});
            break;
        case PathKind::kFolder: {
            std::vector<std::string> names;
            if (!ListSwfFiles(path, &names)) {
                Complain("cannot read the folder " + path);
                ok = false;
            } else if (names.empty()) {
                Complain("no .swf files in " + path);
            }
            for (const std::string& name : names)
                sources->push_back({JoinPath(path, name), name});
            break;
        }
        }
    }
    return ok;
}

// The text that output names start with: empty for the current directory,
// else the folder with a separator at its end. The folder is created when it
// is missing, one level only, as the window does.
bool PrepareOutputFolder(const Options& options, std::string* folderText)
{
    folderText->clear();
    if (!options.haveOutputFolder)
        return true;
    const std::string& folder = options.outputFolder;
    PathKind kind = GetPathKind(folder);
    if (kind == PathKind::kFile) {
        Complain("the output folder is a file: " + folder);
        return false;
    }
    if (kind == PathKind::kMissing && !CreateFolder(folder)) {
        Complain("cannot create the output folder " + folder);
        return false;
    }
    *folderText = EndsWithSeparator(folder) ? folder : folder + SeparatorFor(folder);
    return true;
}

// What a conversion left on disk: each of the two names that was created or
// rewritten during the call.
std::vector<std::string> WrittenFiles(const std::string& outputPath, const FileStamp& outputBefore,
                                      const std::string& eventPath, const FileStamp& eventBefore)
{
    std::vector<std::string> written;
    FileStamp outputAfter = GetFileStamp(outputPath);
    FileStamp eventAfter = GetFileStamp(eventPath);
    if (outputAfter.exists && outputAfter != outputBefore)
        written.push_back(outputPath);
    if (eventAfter.exists && eventAfter != eventBefore)
        written.push_back(eventPath);
    if (written.empty()) {
        // Rewritten with the same size within one tick of the file system's
        // clock: the engine reported sound, so name what stands there.
        if (outputAfter.exists)
            written.push_back(outputPath);
        if (eventAfter.exists)
            written.push_back(eventPath);
    }
    return written;
}

std::string JoinTexts(const std::vector<std::string>& texts)
{
    std::string line;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += texts[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseArguments(argc, argv, &options, &error)) {
        Complain(error + " (" + kUsage + ")");
        return kExitUsage;
    }
    if (options.help) {
        printf("%s\n"
               "Writes the MP3 sound of each SWF movie to FOLDER/NAME.mp3 (the current directory\n"
               "without -o), event sounds to NAME_event.mp3. A folder stands for its own *.swf files.\n"
               "  -o FOLDER  write into FOLDER, created when missing\n"
               "  --info     print the movies' header facts and convert nothing\n"
               "Exit status: 0 every movie yielded sound, 1 some did not, 2 usage error or missing path.\n",
               kUsage);
        return kExitAllSound;
    }

    std::vector<Source> sources;
    if (!CollectSources(options.paths, &sources))
        return kExitUsage;
    std::string folderText;
    if (!options.info && !PrepareOutputFolder(options, &folderText))
        return kExitUsage;

    CProgressBar bar(stderr, !options.info && StderrIsTerminal());
    CProgressWindow progress([&bar](int percent) { bar.Show(percent); });

    int status = kExitAllSound;
    int rowNo = 0;
    for (const Source& source : sources) {
        CSwf swf;
        bool readable = swf.ReadSwf(source.path.c_str()) != 0;
        std::string line = JoinTexts(FormatFileRow(++rowNo, source.name.c_str(), swf, source.path.c_str()));
        if (options.info) {
            if (!readable) {
                line += "\tnot a readable SWF movie";
                status = kExitSomeWithoutSound;
            }
        } else {
            std::string outputPath = OutputFileName(folderText, source.name);
            std::string eventPath = EventPathFor(outputPath);
            FileStamp outputBefore = GetFileStamp(outputPath);
            FileStamp eventBefore = GetFileStamp(eventPath);
            swf.SetMessageHwnd(progress.Window());
            bar.Start(source.name);
            int result = swf.ParseSoundData2Mp3(outputPath.c_str());
            bar.Clear();
            std::vector<std::string> written;
            if (result != 0)
                written = WrittenFiles(outputPath, outputBefore, eventPath, eventBefore);
            if (!written.empty()) {
                line += '\t' + JoinTexts(written);
            } else {
                line += readable ? "\tno sound written" : "\tno sound written: not a readable SWF movie";
                status = kExitSomeWithoutSound;
            }
        }
        fputs((line + '\n').c_str(), stdout);
        fflush(stdout);
    }
    return status;
}
