// Parsing of the command line. Options and paths may come in any order; "--"
// ends the options, and "-" alone is a path.
#include "options.h"

#include <cerrno>
#include <cstdlib>

const char kUsage[] = "usage: swf2mp3 [-o FOLDER] [-j N] [--info] PATH...";

const char kVersionText[] = "swf2mp3 1.2 (Brindlepot 1.2)\n";

const char kHelpText[] =
    "usage: swf2mp3 [-o FOLDER] [-j N] [--info] PATH...\n"
    "       swf2mp3 --help | --version\n"
    "\n"
    "Writes the sound of each SWF movie to FOLDER/NAME.mp3, where NAME is the\n"
    "movie's file name less \".swf\" (a name without \".swf\" is kept whole). A\n"
    "PATH that is a folder stands for its own *.swf files (not those of its\n"
    "subfolders), in name order. Stream sound goes to NAME.mp3, event sounds to\n"
    "NAME_event.mp3 (to NAME.mp3 when the movie has no stream sound and no file\n"
    "stands there yet). Two movies of one run that would get one NAME (a/x.swf\n"
    "and b/x.swf, or X.SWF and x.swf) get their own: the later one x_2, x_3, ...\n"
    "\n"
    "  -o FOLDER    write into FOLDER, created when missing (its parent must\n"
    "               exist); without -o, the current folder\n"
    "                 swf2mp3 -o music movies/\n"
    "  -j N         convert N movies at once (default: the number of cores);\n"
    "               the lines and the files are the same as with -j 1\n"
    "                 swf2mp3 -j 1 -o music movies/\n"
    "  --info       print the movies' header facts and convert nothing\n"
    "                 swf2mp3 --info game.swf\n"
    "  -h, --help   print this text\n"
    "  --version    print the version\n"
    "\n"
    "Each movie gets one line on standard output, in the order of the PATHs:\n"
    "eight tab-separated texts (No, File, Ver, Dimension, Length, Rate, Frames,\n"
    "Path), then each file written, or \"no sound written\" and why. In names a\n"
    "tab, line feed and carriage return are shown as \\t, \\n and \\r, other\n"
    "control characters as \\xHH; nothing else is changed.\n"
    "Each complaint is one line on standard error. On a terminal, standard\n"
    "error shows the movies done of the total and the current one's percentage.\n"
    "Compressed movies are inflated into a temporary copy in the system's\n"
    "folder for temporary files, removed when the movie is done or the run\n"
    "is interrupted.\n"
    "\n"
    "Exit status: 0 every movie yielded sound (with --info: every header was\n"
    "read); 1 some movie did not, a folder held no movie, or a file could not\n"
    "be written; 2 a usage error, an output folder that cannot be made, or a\n"
    "PATH that does not exist (the other PATHs are still converted).\n"
    "An interrupt ends the run with the usual status for it.\n";

namespace {

// At most this many movies at once: more would only take memory.
constexpr long kMaxJobs = 256;

bool ParseJobs(const std::string& text, int* jobs)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > kMaxJobs)
        return false;
    *jobs = static_cast<int>(value);
    return true;
}

}  // namespace

bool ParseArguments(int argc, char** argv, int defaultJobs, Options* options, std::string* error)
{
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
            options->paths.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "-h" || arg == "--help") {
            options->help = true;
        } else if (arg == "--version") {
            options->version = true;
        } else if (arg == "--info") {
            options->info = true;
        } else if (arg == "-o") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                *error = "-o needs a folder";
                return false;
            }
            options->haveOutputFolder = true;
            options->outputFolder = argv[++i];
        } else if (arg == "-j" || arg.compare(0, 2, "-j") == 0) {
            std::string count = arg.size() > 2 ? arg.substr(2) : (i + 1 < argc ? argv[++i] : "");
            if (!ParseJobs(count, &options->jobs)) {
                *error = "-j needs a number of movies from 1 to " + std::to_string(kMaxJobs);
                return false;
            }
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (options->jobs == 0)
        options->jobs = defaultJobs > 0 ? defaultJobs : 1;
    if (!options->help && !options->version && options->paths.empty()) {
        *error = "no SWF file or folder given";
        return false;
    }
    return true;
}
