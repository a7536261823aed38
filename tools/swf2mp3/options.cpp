// Parsing of the command line. Options and paths may come in any order; "--"
// ends the options, and "-" alone is a path.
#include "options.h"

#include <cerrno>
#include <cstdlib>

// The same two lines open kHelpText. A new option has to be entered by hand in both texts and in
// ParseArguments.
const char kUsage[] =
    "usage: swf2mp3 [-o FOLDER] [-j N] [-r] [--skip-existing] [--soundtrack [--cues] [--max-seconds S]]\n"
    "               [--each] [--sprites] [--format F] [--json] [--info] [--files-from FILE [-0]] PATH...";

const char kVersionText[] = "swf2mp3 1.2 (Brindlepot 1.2)\n";

// The figures in the text, such as the 21600 seconds of --max-seconds or the 600 seconds of
// silence, are typed in and not taken from a constant, so they have to be changed together with
// the code. The literals are joined with nothing between them: each line needs its own line feed,
// or it runs into the next one.
const char kHelpText[] =
    "usage: swf2mp3 [-o FOLDER] [-j N] [-r] [--skip-existing] [--soundtrack [--cues] [--max-seconds S]]\n"
    "               [--each] [--sprites] [--format F] [--json] [--info] [--files-from FILE [-0]] PATH...\n"
    "       swf2mp3 --help | --version\n"
    "\n"
    "Writes the sound of each SWF movie to FOLDER/NAME.mp3, where NAME is the\n"
    "movie's file name less \".swf\" (a name without \".swf\" is kept whole). A\n"
    "PATH that is a folder stands for its own *.swf files (with -r, those of its\n"
    "subfolders too), in name order. Stream sound goes to NAME.mp3, event sounds to\n"
    "NAME_event.mp3 (to NAME.mp3 when the movie has no stream sound and no file\n"
    "stands there yet). Sound of any SWF format is written as MP3 (or WAV or\n"
    "FLAC, with --format). Two movies of\n"
    "one run that would get one NAME in one output folder (a/x.swf and b/x.swf,\n"
    "or X.SWF and x.swf) get their own: the later one x_2, x_3, ...\n"
    "\n"
    "  -o FOLDER    write into FOLDER, created when missing (its parent must\n"
    "               exist); without -o, the current folder\n"
    "                 swf2mp3 -o music movies/\n"
    "  -j N         convert N movies at once (default: the number of cores);\n"
    "               the lines and the files are the same as with -j 1\n"
    "                 swf2mp3 -j 1 -o music movies/\n"
    "  -r, --recursive\n"
    "               a folder PATH stands for the *.swf files of all its subfolders\n"
    "               too, written into the same subfolders of FOLDER (made as\n"
    "               needed); links to folders are not followed; a subfolder that\n"
    "               cannot be read is reported and the rest converted\n"
    "                 swf2mp3 -r -o music games/\n"
    "  --files-from FILE\n"
    "               also convert the PATHs listed in FILE, one a line (- for\n"
    "               standard input); every byte of a line is kept, empty lines\n"
    "               are skipped\n"
    "                 swf2mp3 --files-from list.txt -o music\n"
    "  -0, --null   the PATHs of --files-from end in NUL bytes, as find -print0\n"
    "               writes them\n"
    "                 find games -name '*.swf' -print0 | swf2mp3 --files-from - -0 -o music\n"
    "  --skip-existing\n"
    "               skip a movie whose NAME.mp3 stands in its output folder: a\n"
    "               movie's files are put in place together, NAME.mp3 last, so\n"
    "               a run stopped at any moment can be run again to finish it;\n"
    "               its line says skipped and names the files\n"
    "                 swf2mp3 -r --skip-existing -o music games/\n"
    "  --soundtrack the movie's whole soundtrack, as it sounds when its main\n"
    "               timeline plays through once from its first frame and its\n"
    "               clips play through, with its frame actions and the sounds\n"
    "               its frame scripts start, to NAME_soundtrack.mp3 (.wav,\n"
    "               .flac with --format; 44.1 kHz stereo) instead of NAME.mp3 and\n"
    "               NAME_event.mp3, put in place last (--skip-existing looks for\n"
    "               it); --each and --sprites still add theirs.\n"
    "               Frame k starts at (k-1) / frame rate; the track lasts until the\n"
    "               main timeline's last frame ends and every clip then on stage\n"
    "               has reached its last frame once (for at most as many more\n"
    "               frames as the longest has), and what plays then finishes its\n"
    "               current loop. Event sounds keep their in and out points, loops,\n"
    "               envelope, sync stop and no-multiple; a stream's blocks in\n"
    "               consecutive frames play back to back, and a block after a frame\n"
    "               without one (or after a new SoundStreamHead) starts at its own\n"
    "               frame's time; blocks before the first head play as its stream;\n"
    "               clips play their own frames while on stage. A frame rate of 0\n"
    "               gives every frame the time 0. Sums past full scale are clipped.\n"
    "               Frame actions move their timeline: Stop, Play, gotos (by\n"
    "               frame or label), NextFrame, PreviousFrame, StopSounds; a clip\n"
    "               stopped on its frame 1 plays none of its later frames. On\n"
    "               the main timeline a Stop is passed as if the viewer pressed\n"
    "               play, and the run ends at a frame it has already played.\n"
    "               Frame scripts run up to their first branch, call of their\n"
    "               own or read of what a viewer decides: Sound objects' start,\n"
    "               stop and setVolume (without a target: every sound), and\n"
    "               stopAllSounds, are heard. Button sounds and what scripts do\n"
    "               past that point are left out, and --json says so. Of a\n"
    "               compressed movie cut short, the track holds the frames that\n"
    "               inflate; the line says \"movie cut short\", --json\n"
    "               \"cut_short\": true, and the exit status is 1\n"
    "                 swf2mp3 --soundtrack cartoon.swf\n"
    "  --cues       the soundtrack's cue list beside it, NAME_soundtrack.txt, in\n"
    "               Audacity's label format: a line for each event sound started on\n"
    "               the track, its start and end in seconds (6 decimals) and its\n"
    "               sound, what started it and its frame, tab-separated; only with\n"
    "               --soundtrack\n"
    "                 swf2mp3 --soundtrack --cues cartoon.swf\n"
    "  --max-seconds S\n"
    "               the longest soundtrack, in seconds (default 21600, 6 hours,\n"
    "               which no real movie reaches; 0 for no limit): a track that\n"
    "               would play on is cut there, its line says \"soundtrack cut\n"
    "               at S seconds (--max-seconds)\", --json gives \"cut\": true\n"
    "               and the exit status is 1. A movie of a few KB can ask for\n"
    "               months (65,535 frames at 1/256 frame a second): this bounds\n"
    "               its work. Where no sound plays, nothing is mixed. Silence\n"
    "               between sounds is written whole; of the silence after the\n"
    "               last sound at most 600 seconds (10 minutes) is: the line\n"
    "               says \"last N seconds of silence left off\", --json gives\n"
    "               \"silent_tail_cut\": N (0 when none); no sound is lost, so\n"
    "               this alone leaves the exit status 0\n"
    "                 swf2mp3 --soundtrack --max-seconds 600 -o music games/\n"
    "  --each       each event sound (DefineSound) to its own file instead of\n"
    "               NAME_event.mp3: NAME_<exported name>.mp3, else NAME_sound<ID>.mp3\n"
    "                 swf2mp3 --each game.swf\n"
    "  --sprites    also the stream sound inside each clip (DefineSprite), to\n"
    "               NAME_clip<ID>.mp3\n"
    "                 swf2mp3 --sprites cartoon.swf\n"
    "  --format F   every file as F: mp3 (the default), wav or flac, named\n"
    "               .mp3, .wav or .flac. WAV and FLAC hold 16-bit PCM at the\n"
    "               sound's own rate and channels, every sound decoded (MP3\n"
    "               too, an event sound less the SeekSamples it starts with);\n"
    "               a file of several sounds (NAME_event) takes the first\n"
    "               one's rate and channels and converts the others to them\n"
    "                 swf2mp3 --format flac -o music movies/\n"
    "  --json       one JSON object a line instead of the tab-separated lines:\n"
    "               the eight texts, the signature, what was written, and every\n"
    "               sound found (top level and clips) with its facts, its file\n"
    "               and, when it gave nothing, why\n"
    "                 swf2mp3 --json --info movies/ > sounds.jsonl\n"
    "  --info       print the movies' header facts and convert nothing\n"
    "                 swf2mp3 --info game.swf\n"
    "  -h, --help   print this text\n"
    "  --version    print the version\n"
    "\n"
    "Names that a movie exports come from the movie and are made safe: valid\n"
    "UTF-8 is kept and every other byte becomes _ (names are UTF-8 from SWF 6\n"
    "on; older movies' names are mostly ASCII, whose bytes are kept), so do\n"
    "\\ / : * ? \" < > | and control characters; CON, PRN, AUX, NUL, COM1-9 and\n"
    "LPT1-9 get a _ after their first part, and a dot or space at the end\n"
    "becomes _; a name too long for a path is cut at a character boundary.\n"
    "Names that would clash get _2, _3, ... No file is written outside FOLDER.\n"
    "\n"
    "Each movie gets one line on standard output, in the order of the PATHs:\n"
    "eight tab-separated texts (No, File, Ver, Dimension, Length, Rate, Frames,\n"
    "Path), then each file written, or \"no sound written\" and why, then each\n"
    "sound that gave nothing and why: no file is made for it, and a file\n"
    "standing at its name is left as it was. In names a\n"
    "tab, line feed and carriage return are shown as \\t, \\n and \\r, other\n"
    "control characters as \\xHH; nothing else is changed (--json gives the\n"
    "names exactly).\n"
    "Each complaint is one line on standard error. On a terminal, standard\n"
    "error shows the movies done of the total and the current one's percentage.\n"
    "Files are written under temporary names (.swf2mp3-*.part) in their own\n"
    "folder and renamed when the movie is done; a movie that fails puts none\n"
    "in place, and a later run overwrites what a stopped one left.\n"
    "Compressed movies are inflated into a temporary copy in the system's\n"
    "folder for temporary files (the output folder when that one is full),\n"
    "removed when the movie is done or the run is interrupted.\n"
    "\n"
    "Exit status: 0 every movie yielded sound or was skipped (with --info:\n"
    "every header was read); 1 some movie did not, a soundtrack was cut at\n"
    "--max-seconds or holds the frames of a movie cut short, a folder held no\n"
    "movie, or a subfolder or a file could not be read or written; 2 a usage error, an output folder that cannot be made,\n"
    "or a PATH that does not exist (the other PATHs are still converted).\n"
    "An interrupt ends the run with the usual status for it.\n";

namespace {

// At most this many movies at once: more would only take memory.
constexpr long kMaxJobs = 256;

// Stores a value only when the whole text is a decimal number from 1 to kMaxJobs: "8" gives 8,
// while "0", "257" and "4x" are refused and leave *jobs as it was. ParseArguments relies on 0
// being refused, because it reads 0 as "no -j given".
bool ParseJobs(const std::string& text, int* jobs)
{
    // strtol would skip leading spaces and accept a sign, so " 4" and "+4" have to be stopped
    // here.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    // strtol reports an overflow through errno but does not clear it on success, so an error left
    // by an earlier call would make a good number look bad.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // *end is the first character that strtol did not use; anything but the final NUL means
    // trailing text, as in "4x". The range is checked while the value is still a long, so the cast
    // to int below cannot change it.
    if (errno != 0 || *end != '\0' || value < 1 || value > kMaxJobs)
        return false;
    *jobs = static_cast<int>(value);
    return true;
}

// Whether arg is the long option name, given as NAME VALUE or NAME=VALUE.
bool IsOption(const std::string& arg, const std::string& name)
{
    // The character after the name decides: "--format" and "--format=wav" match, "--formats" does
    // not. An arg shorter than the name already fails the compare, so the index in the last test
    // stays within the string.
    return arg.compare(0, name.size(), name) == 0 && (arg.size() == name.size() || arg[name.size()] == '=');
}

// The value of the long option arg: after its "=", else the next argument
// (taken); empty when there is none.
std::string OptionValue(const std::string& arg, int argc, char** argv, int* i)
{
    // IsOption has matched before this, so the first "=" is the one right after the name, and any
    // later one belongs to the value: "--format=a=b" gives "a=b". With "--format=" the value is
    // empty and the next argument is not taken in its place.
    const size_t equals = arg.find('=');
    if (equals != std::string::npos)
        return arg.substr(equals + 1);
    // Moves the caller's loop index onto the value, so that the loop does not read it again as an
    // option or a path. With "--format" at index 1 the value is argv[2], and the loop goes on at
    // 3.
    return *i + 1 < argc ? argv[++*i] : "";
}

// A number of seconds, 0 or more, such as 600 or 1.5; at most 10^9 (31
// years), so that its samples fit any count.
bool ParseSeconds(const std::string& text, double* seconds)
{
    // A leading point is let through so that ".5" works. Signs, spaces and the words "inf" and
    // "nan", which strtod would accept, are refused here.
    if (text.empty() || ((text[0] < '0' || text[0] > '9') && text[0] != '.'))
        return false;
    char* end = nullptr;
    errno = 0;
    // strtod also takes an exponent, so "1e3" is 1000 seconds. A lone "." passes the test above,
    // but strtod converts nothing and leaves end at the point, which the next test refuses.
    const double value = std::strtod(text.c_str(), &end);
    // Written as a negated range so that a NaN, for which both comparisons are false, would be
    // refused as well. Both ends are allowed: 0 means no limit, and 1e9 is the largest value.
    if (errno != 0 || *end != '\0' || !(value >= 0 && value <= 1e9))
        return false;
    *seconds = value;
    return true;
}

}  // namespace

// Goes through the arguments once and fills *options as it goes, then checks the rules that
// involve two options. It only switches flags on, so the caller has to pass an Options that holds
// the defaults. When an option with a value is repeated, the last value stands. On false, *error
// holds the reason and *options may be partly filled, so it should not be used.
bool ParseArguments(int argc, char** argv, int defaultJobs, Options* options, std::string* error)
{
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // This test comes first, so that after "--" nothing is taken for an option any more. An
        // empty argument is kept as a path and not dropped.
        if (optionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
            options->paths.push_back(arg);
        } else if (arg == "--") {
            // The "--" itself is not stored. It lets a name that starts with a dash be given, as
            // in "-- -x.swf"; a second "--" is then a path.
            optionsDone = true;
        } else if (arg == "-h" || arg == "--help") {
            // Parsing goes on after --help and --version, so a mistake elsewhere on the line still
            // makes the call return false.
            options->help = true;
        } else if (arg == "--version") {
            options->version = true;
        } else if (arg == "--info") {
            options->info = true;
        } else if (arg == "--each") {
            options->choices.bEach = true;
        } else if (arg == "--sprites") {
            options->choices.bSprites = true;
        } else if (arg == "--soundtrack") {
            options->choices.bSoundtrack = true;
        } else if (arg == "--cues") {
            options->choices.bCues = true;
        } else if (arg == "--json") {
            options->json = true;
        } else if (arg == "-r" || arg == "--recursive") {
            options->recursive = true;
        } else if (arg == "--skip-existing") {
            options->skipExisting = true;
        } else if (arg == "-0" || arg == "--null") {
            options->nulSeparated = true;
        } else if (arg == "--files-from") {
            // The index is tested first because argv[argc] is a null pointer, which must not be
            // read. A value that starts with a dash is taken as it is, since "-" is how standard
            // input is named. The form with "=" is not known for this option.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                *error = "--files-from needs a file";
                return false;
            }
            options->haveFileList = true;
            options->fileList = argv[++i];
        } else if (IsOption(arg, "--format")) {
            // OptionValue may advance i, so it is called once and its result kept.
            const std::string name = OptionValue(arg, argc, argv, &i);
            if (!ParseAudioFormat(name.c_str(), &options->choices.format)) {
                *error = "--format needs mp3, wav or flac";
                return false;
            }
        } else if (IsOption(arg, "--max-seconds")) {
            const std::string text = OptionValue(arg, argc, argv, &i);
            // A missing value arrives here as an empty text, which ParseSeconds refuses, so it
            // gets the same message as a malformed one.
            if (!ParseSeconds(text, &options->choices.fMaxSeconds)) {
                *error = "--max-seconds needs a number of seconds, 0 for no limit";
                return false;
            }
            options->haveMaxSeconds = true;
        } else if (arg == "-o") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                *error = "-o needs a folder";
                return false;
            }
            options->haveOutputFolder = true;
            options->outputFolder = argv[++i];
        } else if (arg == "-j" || arg.compare(0, 2, "-j") == 0) {
            // Takes both "-j4" and "-j 4". Any argument that starts with -j ends up here, so
            // "-j=4" hands "=4" to ParseJobs and gets the -j message, not the one for an unknown
            // option. A -j at the end of the line gives an empty count, which is refused too.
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
    // Rules between two options wait until the loop is over because the order is free: "--cues
    // --soundtrack" is as good as the reverse.
    if (options->choices.bCues && !options->choices.bSoundtrack) {
        *error = "--cues needs --soundtrack";
        return false;
    }
    if (options->nulSeparated && !options->haveFileList) {
        *error = "-0 is for the list of --files-from";
        return false;
    }
    // The separate flag is needed because the number alone cannot tell a limit that was given from
    // the default, for instance when the user types the default value.
    if (options->haveMaxSeconds && !options->choices.bSoundtrack) {
        *error = "--max-seconds is for --soundtrack";
        return false;
    }
    // ParseJobs never stores 0, so 0 means that no -j was given. A defaultJobs of 0 or less, as
    // from a system that cannot tell its number of cores, becomes 1; a successful parse therefore
    // leaves jobs at 1 or more.
    if (options->jobs == 0)
        options->jobs = defaultJobs > 0 ? defaultJobs : 1;
    // A --files-from list counts as input even though it has not been read yet, so an empty list
    // is not noticed here. --help and --version need no PATH.
    if (!options->help && !options->version && options->paths.empty() && !options->haveFileList) {
        *error = "no SWF file or folder given";
        return false;
    }
    return true;
}
