// The Options box, worked with the keys and the mouse: the system menu opens
// it, its choices hold until changed, Cancel changes nothing, and Convert to
// Mp3 then writes, for each choice alone and all together, the files that
// swf2mp3.exe writes with the same options, byte for byte, with the
// progress running from 0 to 100 over the whole of the movie's work; so does
// Convert All for movies named alike; a full disk puts nothing in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "resource.h"
#include "swf.h"
#include "ui_test.h"

using namespace uitest;

namespace {

const char kOptionsCaption[] = "Options";

void PressKeys(const std::vector<WORD>& down)
{
    std::vector<INPUT> input;
    for (WORD vk : down) {
        INPUT key = {};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = vk;
        input.push_back(key);
    }
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        INPUT key = {};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = *it;
        key.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(key);
    }
    ::SendInput((UINT)input.size(), input.data(), sizeof input[0]);
}

BOOL CALLBACK FindMenuProc(HWND hwnd, LPARAM lParam)
{
    char className[16] = "";
    ::GetClassNameA(hwnd, className, sizeof className);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid == ::GetCurrentProcessId() && strcmp(className, "#32768") == 0 && ::IsWindowVisible(hwnd)) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

// A menu of this process shows.
bool MenuShows()
{
    bool shows = false;
    ::EnumWindows(FindMenuProc, reinterpret_cast<LPARAM>(&shows));
    return shows;
}

// Alt+Space opens the window's system menu, O chooses "&Options...".
HWND OpenOptions(HWND window)
{
    ::SetForegroundWindow(window);
    if (!WaitUntil([&]() { return ::GetForegroundWindow() == window; }, 5000))
        return NULL;
    PressKeys({VK_MENU, VK_SPACE});
    // The menu is open once its window shows.
    if (!WaitUntil(MenuShows, 5000))
        return NULL;
    PressKeys({'O'});
    return WaitForTopWindow(kOptionsCaption, 10000);
}

struct SChoices {
    bool sprites;
    bool each;
    bool soundtrack;
    int format;  // IDC_FORMAT_MP3, IDC_FORMAT_WAV or IDC_FORMAT_FLAC
};

bool Checked(HWND box, int id)
{
    return ::IsDlgButtonChecked(box, id) == BST_CHECKED;
}

SChoices Shown(HWND box)
{
    int format = 0;
    for (int id : {IDC_FORMAT_MP3, IDC_FORMAT_WAV, IDC_FORMAT_FLAC})
        if (Checked(box, id))
            format = id;
    return {Checked(box, IDC_OPTION_SPRITES), Checked(box, IDC_OPTION_EACH), Checked(box, IDC_OPTION_SOUNDTRACK),
            format};
}

bool operator==(const SChoices& a, const SChoices& b)
{
    return a.sprites == b.sprites && a.each == b.each && a.soundtrack == b.soundtrack && a.format == b.format;
}

// Clicks, with the mouse, each box that is not as wanted, and the format.
void ClickChoices(HWND box, const SChoices& wanted)
{
    const std::pair<int, bool> checks[] = {
        {IDC_OPTION_SPRITES, wanted.sprites}, {IDC_OPTION_EACH, wanted.each}, {IDC_OPTION_SOUNDTRACK, wanted.soundtrack}};
    for (const auto& check : checks) {
        if (Checked(box, check.first) != check.second) {
            HWND control = ::GetDlgItem(box, check.first);
            LeftClickAt(control, 8, 5);
            ASSERT_TRUE(WaitUntil([&]() { return Checked(box, check.first) == check.second; }, 5000)) << check.first;
        }
    }
    if (!Checked(box, wanted.format)) {
        LeftClickAt(::GetDlgItem(box, wanted.format), 8, 5);
        ASSERT_TRUE(WaitUntil([&]() { return Checked(box, wanted.format); }, 5000));
    }
}

// The names of a folder's files, sorted.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

void EmptyFolder(const std::string& folder)
{
    for (const std::string& name : FilesIn(folder))
        ::DeleteFileA((folder + "\\" + name).c_str());
}

// swf2mp3.exe of this build on the movies (quoted), into folder; its exit status.
DWORD RunSwf2mp3(const std::string& options, const std::string& folder, const std::string& movies)
{
    const char* program = getenv("BRINDLEPOT_SWF2MP3");
    if (program == NULL)
        return (DWORD)-1;
    std::string line = "\"" + WindowsPath(program) + "\" " + options + " -o \"" + folder + "\" " + movies;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE nul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, NULL);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = start.hStdError = nul;
    PROCESS_INFORMATION process = {};
    DWORD status = (DWORD)-1;
    if (::CreateProcessA(NULL, &line[0], NULL, NULL, TRUE, CREATE_NO_WINDOW, NULL, NULL, &start, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(nul);
    return status;
}

// The progress values the window is sent, recorded on its way in.
WNDPROC g_windowProc;
std::mutex g_progressLock;
std::vector<int> g_progress;

LRESULT CALLBACK RecordProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SWF_PROGRESS) {
        std::lock_guard<std::mutex> lock(g_progressLock);
        g_progress.push_back((int)lParam);
    }
    return ::CallWindowProcA(g_windowProc, hwnd, msg, wParam, lParam);
}

std::vector<int> TakeProgress()
{
    std::lock_guard<std::mutex> lock(g_progressLock);
    std::vector<int> values;
    values.swap(g_progress);
    return values;
}

// Chooses the output folder, then lists the movies, each {folder, name},
// one at a time, and waits for their rows.
void ListMovies(HWND window, const std::string& out, const std::vector<std::pair<std::string, std::string>>& movies)
{
    Click(window, IDC_CHOOSE_FOLDER);
    ChooseFolder(window, out);
    for (const auto& movie : movies) {
        Click(window, IDC_ADD_FILES);
        ChooseFiles(window, movie.first, {movie.second});
    }
    ASSERT_TRUE(WaitUntil([&]() { return ListRows(::GetDlgItem(window, IDC_FILE_LIST)).size() == movies.size(); }));
}

struct SOptionsCase {
    const char* name;
    SChoices choices;
    const char* options;  // swf2mp3's
    const char* movie;    // the test movie's name in its folder
    std::vector<std::string> files;
};

}  // namespace

TEST(Options, EachChoiceAloneAndAllTogetherWriteWhatSwf2mp3Writes)
{
    ASSERT_TRUE(getenv("BRINDLEPOT_SWF2MP3") != NULL) << "BRINDLEPOT_SWF2MP3 names swf2mp3.exe";
    const std::string movies = MakeFolder("options");
    const std::string script = "Привет 歌曲";
    for (const std::string& name : {std::string("clips"), script})
        CopyMovie("clips.swf", movies + "\\" + name + ".swf");
    const std::string out = MakeFolder("options-out");
    const std::string ref = MakeFolder("options-swf2mp3");

    const SChoices none = {false, false, false, IDC_FORMAT_MP3};
    const SOptionsCase cases[] = {
        {"sprites", {true, false, false, IDC_FORMAT_MP3}, "--sprites", "clips",
         {"clips.mp3", "clips_clip5.mp3", "clips_event.mp3"}},
        {"each", {false, true, false, IDC_FORMAT_MP3}, "--each", "clips",
         {"clips.mp3", "clips_chime.mp3", "clips_sound2.mp3"}},
        {"soundtrack", {false, false, true, IDC_FORMAT_MP3}, "--soundtrack", "clips", {"clips_soundtrack.mp3"}},
        {"wav", {false, false, false, IDC_FORMAT_WAV}, "--format wav", "clips", {"clips.wav", "clips_event.wav"}},
        {"flac", {false, false, false, IDC_FORMAT_FLAC}, "--format flac", "clips", {"clips.flac", "clips_event.flac"}},
        // Names in another script, too.
        {"all", {true, true, true, IDC_FORMAT_WAV}, "--sprites --each --soundtrack --format wav", script.c_str(),
         {script + "_chime.wav", script + "_clip5.wav", script + "_sound2.wav", script + "_soundtrack.wav"}},
        // The default choices again: the movie's own MP3 files, as always.
        {"default", none, "", "clips", {"clips.mp3", "clips_event.mp3"}},
    };
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        Click(window, IDC_CHOOSE_FOLDER);
        ChooseFolder(window, out);
        for (const char* movie : {"clips", script.c_str()}) {
            Click(window, IDC_ADD_FILES);
            ChooseFiles(window, movies, {std::string(movie) + ".swf"});
        }
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(::GetDlgItem(window, IDC_FILE_LIST)).size() == 2; }));
        g_windowProc = (WNDPROC)::SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)RecordProgressProc);

        SChoices current = none;
        for (const SOptionsCase& c : cases) {
            SCOPED_TRACE(c.name);
            HWND box = OpenOptions(window);
            ASSERT_TRUE(box != NULL) << "the system menu did not open the Options box";
            EXPECT_EQ(::GetWindow(box, GW_OWNER), window);
            EXPECT_FALSE(::IsWindowEnabled(window));
            EXPECT_TRUE(Shown(box) == current) << "the box does not show the choices last made";
            ClickChoices(box, c.choices);
            if (std::string(c.name) == "all")
                SaveScreenshot(box, "options-box");
            PressKey(VK_RETURN);
            ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(box); }));
            current = c.choices;

            // The row of the movie, converted on the worker.
            EmptyFolder(out);
            TakeProgress();
            const size_t before = ShellCalls().size();
            const int row = std::string(c.movie) == "clips" ? 0 : 1;
            LVITEMA select = {};
            select.state = select.stateMask = LVIS_SELECTED;
            ::SendMessageA(::GetDlgItem(window, IDC_FILE_LIST), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&select));
            Click(window, IDC_CONVERT);
            ASSERT_TRUE(WaitUntil([&]() { return ShellCalls().size() == before + 1 && dlg.m_bBusy == 0; }, 60000));
            EXPECT_EQ(ShellCalls().back().verb, "explore");

            const std::vector<int> progress = TakeProgress();
            ASSERT_FALSE(progress.empty());
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            EXPECT_EQ(progress.back(), 100);
            if (!(c.choices == none)) {
                EXPECT_EQ(progress.front(), 0);
            }

            EmptyFolder(ref);
            ASSERT_EQ(RunSwf2mp3(c.options, ref, "\"" + movies + "\\" + c.movie + ".swf\""), 0u);
            std::vector<std::string> expected = c.files;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(FilesIn(out), expected);
            EXPECT_EQ(FilesIn(ref), expected);
            for (const std::string& name : expected) {
                const std::string written = ReadFileBytes(out + "\\" + name);
                EXPECT_GT(written.size(), 0u) << name;
                EXPECT_TRUE(written == ReadFileBytes(ref + "\\" + name)) << name << " differs from swf2mp3's";
            }
        }

        // The default choices give the files the window always wrote.
        const std::string today = MakeFolder("options-today");
        {
            CSwf swf;
            swf.ReadSwf((movies + "\\clips.swf").c_str());
            ASSERT_EQ(swf.ParseSoundData2Mp3((today + "\\clips.mp3").c_str()), 1);
        }
        EXPECT_EQ(FilesIn(today), FilesIn(out));
        for (const std::string& name : FilesIn(today))
            EXPECT_TRUE(ReadFileBytes(out + "\\" + name) == ReadFileBytes(today + "\\" + name)) << name;
    });
}

// Convert All takes the stems of all its rows first, as swf2mp3.exe does
// for the movies it is given: two movies named alike (but for case) give
// NAME and NAME_2, and every file is the one swf2mp3.exe writes.
TEST(Options, ConvertAllNamesMoviesNamedAlikeAsSwf2mp3Does)
{
    const std::string first = MakeFolder("options-a");
    const std::string second = MakeFolder("options-b");
    CopyMovie("clips.swf", first + "\\clips.swf");
    CopyMovie("clips.swf", second + "\\CLIPS.swf");
    const std::string out = MakeFolder("options-all-out");
    const std::string ref = MakeFolder("options-all-swf2mp3");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        ListMovies(window, out, {{first, "clips.swf"}, {second, "CLIPS.swf"}});
        if (::testing::Test::HasFatalFailure())
            return;
        HWND box = OpenOptions(window);
        ASSERT_TRUE(box != NULL);
        ClickChoices(box, {false, true, false, IDC_FORMAT_WAV});
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(box); }));
        Click(window, IDC_CONVERT_ALL);
        ASSERT_TRUE(WaitUntil([]() { return !ShellCalls().empty(); }, 60000));
    });
    ASSERT_EQ(RunSwf2mp3("--each --format wav", ref,
                         "\"" + first + "\\clips.swf\" \"" + second + "\\CLIPS.swf\""), 0u);
    const std::vector<std::string> expected = {"CLIPS_2.wav", "CLIPS_2_chime.wav", "CLIPS_2_sound2.wav",
                                               "clips.wav", "clips_chime.wav", "clips_sound2.wav"};
    EXPECT_EQ(FilesIn(out), expected);
    EXPECT_EQ(FilesIn(ref), expected);
    for (const std::string& name : expected)
        EXPECT_TRUE(ReadFileBytes(out + "\\" + name) == ReadFileBytes(ref + "\\" + name)) << name;
}

// Cancel, Esc and the close box leave the choices as they were, whatever
// was clicked in the box.
TEST(Options, CancelChangesNothing)
{
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        const SChoices chosen = {false, true, false, IDC_FORMAT_FLAC};
        HWND box = OpenOptions(window);
        ASSERT_TRUE(box != NULL);
        ClickChoices(box, chosen);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(box); }));

        for (int way : {IDCANCEL, VK_ESCAPE}) {
            SCOPED_TRACE(way);
            box = OpenOptions(window);
            ASSERT_TRUE(box != NULL);
            EXPECT_TRUE(Shown(box) == chosen);
            ClickChoices(box, {true, false, true, IDC_FORMAT_WAV});
            if (way == IDCANCEL)
                LeftClickAt(::GetDlgItem(box, IDCANCEL), 10, 5);
            else
                PressKey(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(box); }));
            EXPECT_TRUE(dlg.m_choices.bEach && !dlg.m_choices.bSprites && !dlg.m_choices.bSoundtrack);
            EXPECT_TRUE(dlg.m_choices.format == EAudioFormat::kFlac);
        }
        box = OpenOptions(window);
        ASSERT_TRUE(box != NULL);
        EXPECT_TRUE(Shown(box) == chosen);
    });
}

// A disk that fills up while the chosen files are written: the box names
// the file and the system's reason, no folder is opened, and the disk holds
// what it held before: none of the movie's files is put in place and no
// temporary file is left.
TEST(Options, AFullDiskPutsNothingInPlace)
{
    const char* small = getenv("BRINDLEPOT_SMALL_DISK");
    const std::string folder = small != NULL ? WindowsPath(small) : std::string();
    if (folder.empty() || !FileExists(folder + "\\.mounted"))
        GTEST_SKIP() << "no small file system is mounted for this test";
    const std::string movies = MakeFolder("options-full-disk");
    CopyMovie("clips.swf", movies + "\\clips.swf");
    std::vector<std::pair<std::string, long long>> before;
    for (const std::string& name : FilesIn(folder))
        before.push_back({name, FileSize(folder + "\\" + name)});
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        Click(window, IDC_CHOOSE_FOLDER);
        ChooseFolder(window, folder);
        Click(window, IDC_ADD_FILES);
        ChooseFiles(window, movies, {"clips.swf"});
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(::GetDlgItem(window, IDC_FILE_LIST)).size() == 1; }));
        HWND box = OpenOptions(window);
        ASSERT_TRUE(box != NULL);
        ClickChoices(box, {true, true, false, IDC_FORMAT_WAV});
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(box); }));

        Click(window, IDC_CONVERT);
        const std::wstring text = AnswerBox("Brindlepot 1.2");
        ASSERT_TRUE(WaitUntil([&]() { return dlg.m_bBusy == 0; }));
        std::string start = "Cannot write " + folder + "\\";
        for (char& c : start)
            if (c == '\\')
                c = '/';
        const std::wstring wideStart(start.begin(), start.end());
        EXPECT_EQ(text.compare(0, wideStart.size(), wideStart), 0) << "the box says: " << std::string(text.begin(), text.end());
        EXPECT_NE(text.find(L"clips"), std::wstring::npos);
    });
    EXPECT_TRUE(ShellCalls().empty()) << "a folder opened after a failure";
    std::vector<std::pair<std::string, long long>> after;
    for (const std::string& name : FilesIn(folder))
        after.push_back({name, FileSize(folder + "\\" + name)});
    EXPECT_EQ(after, before);
}

// A soundtrack that lacks part of the movie is written, and a box says what
// it lacks before the folder opens: cut at its longest length (3 s of sound
// at 2), or of a compressed movie cut short, the frames that could be read.
TEST(Options, ASoundtrackShortOfTheMovieIsSaid)
{
    const std::string movies = MakeFolder("options-track-short");
    CopyMovie("tone.swf", movies + "\\tone.swf");
    const std::string packed = ReadFileBytes(g_dataDir + "\\tone-cws.swf");
    ASSERT_GT(packed.size(), 100u);
    {
        CRawFile cut;
        const DWORD half = static_cast<DWORD>(packed.size() / 2);
        ASSERT_TRUE(cut.Open((movies + "\\tone-cut.swf").c_str(), FILE_WRITE_DATA) && cut.Write(packed.data(), half) == half);
    }
    const std::string out = MakeFolder("options-track-short-out");
    RecordShellCalls();

    CConverterDlg dlg;
    dlg.m_choices.bSoundtrack = true;
    RunWindow(dlg, [&](HWND window) {
        ListMovies(window, out, {{movies, "tone.swf"}, {movies, "tone-cut.swf"}});
        if (::testing::Test::HasFatalFailure())
            return;
        HWND list = ::GetDlgItem(window, IDC_FILE_LIST);

        const struct {
            const char* movie;
            double maxSeconds;
            std::wstring start;  // of the box's text
            std::wstring end;
        } cases[] = {
            {"tone", 2, L"The soundtrack was cut at its longest length, 2 seconds: the movie plays on past it.", L"."},
            {"tone-cut", 0, L"The movie's compressed data ends early: its soundtrack holds the ",
             L" frames that could be read."},
        };
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(cases[row].movie);
            dlg.m_choices.fMaxSeconds = cases[row].maxSeconds;
            const size_t before = ShellCalls().size();
            LVITEMA select = {};
            select.state = select.stateMask = LVIS_SELECTED;
            ::SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&select));
            Click(window, IDC_CONVERT);
            const std::wstring text = AnswerBox("Brindlepot 1.2", 60000);
            EXPECT_EQ(text.compare(0, cases[row].start.size(), cases[row].start), 0)
                << "the box says: " << std::string(text.begin(), text.end());
            EXPECT_TRUE(text.size() >= cases[row].end.size() &&
                        text.compare(text.size() - cases[row].end.size(), std::wstring::npos, cases[row].end) == 0)
                << "the box says: " << std::string(text.begin(), text.end());
            ASSERT_TRUE(WaitUntil([&]() { return ShellCalls().size() == before + 1 && dlg.m_bBusy == 0; }, 60000));
            EXPECT_GT(FileSize(out + "\\" + cases[row].movie + "_soundtrack.mp3"), 0);
        }
    });
}
