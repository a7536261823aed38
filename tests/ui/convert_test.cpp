// The conversions driven through the window: Convert to Mp3 on its worker,
// Convert All, the busy flag, the output folder, the progress display, the
// worker's box while the About box is open, a full disk and closing the
// window while a worker writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "mp3_frame_header.h"
#include "resource.h"
#include "swf.h"
#include "ui_test.h"

using namespace uitest;

namespace {

const char kFrameworkCaption[] = "Brindlepot 1.2";

HWND List(HWND window)
{
    return ::GetDlgItem(window, IDC_FILE_LIST);
}

std::string PercentText(HWND window)
{
    return WindowText(::GetDlgItem(window, IDC_PERCENT));
}

// "Z:\a\b" -> "Z:/a/b/": the form the window keeps its output folder in.
std::string SlashFolder(std::string folder)
{
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder + "/";
}

// A text of the program's code page as the boxes show it.
std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], (int)wide.size()) - 1);
    return wide;
}

// The seconds an MP3 file plays when it is nothing but whole Layer III
// frames back to back, else -1.
double Mp3Seconds(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.data());
    size_t at = 0;
    double seconds = 0;
    SMp3FrameHeader header;
    while (at + 4 <= bytes.size() && ReadMp3FrameHeader(data + at, &header) && at + header.nLength <= bytes.size()) {
        seconds += (header.nRate >= 32000 ? 1152.0 : 576.0) / header.nRate;
        at += header.nLength;
    }
    return at > 0 && at == bytes.size() ? seconds : -1;
}

// The test movies' tone: the 3 s of MP3 frames that ffmpeg cut to the
// movie's 36 frames at 12 per second, copied whole.
void ExpectTone(const std::string& path)
{
    const double seconds = Mp3Seconds(path);
    EXPECT_GT(seconds, 2.9) << path;
    EXPECT_LT(seconds, 3.1) << path;
}

void AddFiles(HWND window, const std::string& folder, const std::vector<std::string>& names)
{
    size_t before = ListRows(List(window)).size();
    Click(window, IDC_ADD_FILES);
    ChooseFiles(window, folder, names);
    ASSERT_TRUE(WaitUntil([&]() { return ListRows(List(window)).size() == before + names.size(); }));
}

void ChooseOutputFolder(HWND window, const std::string& folder)
{
    Click(window, IDC_CHOOSE_FOLDER);
    ChooseFolder(window, folder);
    ASSERT_TRUE(WaitUntil([&]() { return WindowText(::GetDlgItem(window, IDC_OUTPUT_FOLDER)) == SlashFolder(folder); }));
}

int RowNamed(HWND window, const std::string& name)
{
    std::vector<std::vector<std::string>> rows = ListRows(List(window));
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][1] == name)
            return (int)i;
    return -1;
}

}  // namespace

TEST(Convert, EmptyListGetsTheSameMessageFromBothCommands)
{
    RecordShellCalls();
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        for (int command : {IDC_CONVERT, IDC_CONVERT_ALL}) {
            Click(window, command);
            EXPECT_EQ(AnswerBox(kFrameworkCaption), L"Please select files.There are'n files in list");
        }
    });
    EXPECT_TRUE(ShellCalls().empty());
}

// With no row selected, Convert to Mp3 takes row 0. While its worker runs, a
// second press and Convert All do nothing; after it, the flag is down again.
TEST(Convert, ConvertToMp3TakesRowZeroAndRunsOneWorkerAtATime)
{
    std::string movies = MakeFolder("single");
    CopyMovie("tone-cws.swf", movies + "\\tone-cws.swf");
    CopyMovie("tone.swf", movies + "\\movie.fla.swf");
    std::string out = MakeFolder("single-out");
    RecordShellCalls(true);

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        ChooseOutputFolder(window, out);
        AddFiles(window, movies, {"tone-cws.swf"});
        ASSERT_EQ(SelectedRow(list), -1);

        Click(window, IDC_CONVERT);
        ASSERT_TRUE(WaitForHeldWorker());
        EXPECT_EQ(SelectedRow(list), 0);
        EXPECT_EQ(PercentText(window), "100%");
        EXPECT_EQ(dlg.m_bBusy, 1);

        // Busy: nothing starts, not even from a different row.
        AddFiles(window, movies, {"movie.fla.swf"});
        LVITEMA none = {};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, reinterpret_cast<LPARAM>(&none));
        Click(window, IDC_CONVERT);
        Click(window, IDC_CONVERT_ALL);
        ASSERT_TRUE(Settle(window));
        EXPECT_EQ(SelectedRow(list), 0);
        EXPECT_EQ(ShellCalls().size(), 1u);
        EXPECT_FALSE(DialogOpen(kFrameworkCaption));

        ReleaseWorkers();
        ASSERT_TRUE(WaitUntil([&]() { return dlg.m_bBusy == 0; }));
        std::vector<ShellCall> calls = ShellCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].verb, "explore");
        EXPECT_EQ(calls[0].file, SlashFolder(out));
        EXPECT_EQ(calls[0].showCmd, SW_SHOWNORMAL);
        EXPECT_TRUE(calls[0].fromWorker);
        ExpectTone(out + "\\tone-cws.mp3");

        // The flag is down: the selected row converts, named after the file
        // less its last four characters.
        LVITEMA second = {};
        second.state = second.stateMask = LVIS_SELECTED;
        ::SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&second));
        Click(window, IDC_CONVERT);
        ASSERT_TRUE(WaitUntil([&]() { return ShellCalls().size() == 2 && dlg.m_bBusy == 0; }));
        ExpectTone(out + "\\movie.fla.mp3");
    });
    // The window has waited for its worker: the two conversions' calls, and
    // none from a worker that the busy clicks started.
    EXPECT_EQ(ShellCalls().size(), 2u);
}

// Three rows, the second without sound: one box for it, the first and third
// converted, the folder opened once at the end. The output folder, removed
// after it was chosen, is created again.
TEST(Convert, ConvertAllGoesOnPastAMovieWithoutSound)
{
    std::string movies = MakeFolder("all");
    for (const char* name : {"tone.swf", "still.swf", "tone-cws.swf"})
        CopyMovie(name, movies + "\\" + name);
    std::string out = MakeFolder("all-out");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        ChooseOutputFolder(window, out);
        ASSERT_TRUE(::RemoveDirectoryA(out.c_str()));
        AddFiles(window, movies, {"tone.swf"});
        AddFiles(window, movies, {"still.swf"});
        AddFiles(window, movies, {"tone-cws.swf"});
        ASSERT_EQ(RowNamed(window, "still.swf"), 1);
        SaveScreenshot(window, "window-with-rows");

        Click(window, IDC_CONVERT_ALL);
        EXPECT_EQ(AnswerBox(kFrameworkCaption), L"No sound data exits!");
        // Opening the folder is Convert All's last step, after any box.
        ASSERT_TRUE(WaitUntil([]() { return !ShellCalls().empty(); }));
        EXPECT_FALSE(DialogOpen(kFrameworkCaption)) << "a second box";
        std::vector<ShellCall> calls = ShellCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].verb, "explore");
        EXPECT_EQ(calls[0].file, SlashFolder(out));
        EXPECT_EQ(calls[0].showCmd, SW_SHOWNORMAL);
        EXPECT_FALSE(calls[0].fromWorker);

        ExpectTone(out + "\\tone.mp3");
        EXPECT_FALSE(FileExists(out + "\\still.mp3"));
        ExpectTone(out + "\\tone-cws.mp3");
        EXPECT_EQ(SelectedRow(List(window)), 2);
        EXPECT_EQ(PercentText(window), "100%");
        EXPECT_TRUE(WaitUntil([&]() { return ::IsWindowVisible(::GetDlgItem(window, IDC_PERCENT)) != FALSE; }, 2000));
        SaveScreenshot(window, "window-after-conversion");
    });
}

TEST(Convert, ProgressShowsTheNumberSentAndHoldsTheBarAtItsEnd)
{
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND bar = ::GetDlgItem(window, IDC_PROGRESS);
        for (int percent : {37, 120, 0}) {
            SCOPED_TRACE(percent);
            EXPECT_EQ(::SendMessageA(window, WM_SWF_PROGRESS, 0, percent), 0);
            EXPECT_EQ(PercentText(window), std::to_string(percent) + "%");
            EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), percent > 100 ? 100 : percent);
        }
        // Values that come in quick succession are painted together a moment
        // later: the controls draw again afterwards, and nothing else changed.
        HWND label = ::GetDlgItem(window, IDC_PERCENT);
        EXPECT_TRUE(WaitUntil([&]() { return ::IsWindowVisible(bar) && ::IsWindowVisible(label); }, 2000));
        EXPECT_EQ(PercentText(window), "0%");
        EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
    });
}

// The worker's box is owned by the main window even while the About box is
// open. The About box stays usable meanwhile and takes the keys again after
// the box; the main window comes back only when both are closed.
TEST(Convert, AWorkersBoxOverTheAboutBoxBelongsToTheMainWindow)
{
    std::string movies = MakeFolder("about");
    CopyMovie("still.swf", movies + "\\still.swf");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        AddFiles(window, movies, {"still.swf"});
        Click(window, IDC_OTHER_PRODUCTS);
        HWND about = WaitForOtherDialog(window);
        ASSERT_TRUE(about != NULL);
        ASSERT_FALSE(::IsWindowEnabled(window));
        // A conversion started before the About box opened shows its box
        // while it is open; started from here, it surely does.
        Click(window, IDC_CONVERT);
        HWND box = WaitForTopWindow(kFrameworkCaption);
        ASSERT_TRUE(box != NULL);
        EXPECT_EQ(BoxText(box), L"No sound data exits!");
        EXPECT_EQ(::GetWindow(box, GW_OWNER), window);
        EXPECT_FALSE(::IsWindowEnabled(window));
        EXPECT_TRUE(::IsWindowEnabled(about));
        SaveScreenshot(box, "worker-box-over-about-box");

        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&]() { return dlg.m_bBusy == 0; }));
        EXPECT_FALSE(::IsWindowEnabled(window));
        EXPECT_TRUE(::IsWindowVisible(about));
        EXPECT_TRUE(WaitUntil([&]() { return ::GetForegroundWindow() == about; }, 2000));
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(about); }, 5000)) << "the About box took no keys";
        EXPECT_TRUE(::IsWindowEnabled(window));
    });
    EXPECT_TRUE(ShellCalls().empty());
}

namespace {

// Watches the window's progress messages and closes the window halfway
// through a conversion, as a user would with the close button.
WNDPROC g_windowProc;
CConverterDlg* g_watched;
bool g_closeAsked;
volatile LONG g_busyWhenClosing = -1;
std::string g_percentAtTheEnd;

LRESULT CALLBACK CloseHalfwayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SWF_PROGRESS && lParam >= 50 && !g_closeAsked) {
        g_closeAsked = true;
        SaveScreenshot(hwnd, "window-during-conversion");
        ::PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    if (msg == WM_CLOSE && g_busyWhenClosing < 0)
        g_busyWhenClosing = g_watched->m_bBusy;
    if (msg == WM_DESTROY)
        g_percentAtTheEnd = PercentText(hwnd);
    return ::CallWindowProcA(g_windowProc, hwnd, msg, wParam, lParam);
}

}  // namespace

// Closing while the worker writes a large movie: the window waits for the
// file to be finished, showing the progress meanwhile, and the worker is done
// with the window before the window is gone. The worker is held in its last
// step, opening the folder, until the window has taken the close, so that
// the close comes during the conversion however the two threads are paced.
TEST(Convert, ClosingDuringAConversionWaitsForTheWholeFile)
{
    std::string movies = MakeFolder("long");
    CopyMovie("long.swf", movies + "\\long.swf");
    std::string out = MakeFolder("long-out");
    RecordShellCalls(true);

    CConverterDlg dlg;
    g_watched = &dlg;
    RunWindow(dlg, [&](HWND window) {
        ChooseOutputFolder(window, out);
        AddFiles(window, movies, {"long.swf"});
        g_windowProc = (WNDPROC)::SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)CloseHalfwayProc);
        Click(window, IDC_CONVERT);
        EXPECT_TRUE(WaitUntil([&]() { return g_busyWhenClosing >= 0; }, 120000));
        ReleaseWorkers();
        EXPECT_TRUE(WaitUntil([&]() { return !::IsWindow(window); }, 120000));
    });
    // The worker had finished (its call to the shell made) before DoModal
    // returned, the window showed its progress to the end, and the file it
    // wrote is whole.
    ASSERT_TRUE(g_closeAsked);
    EXPECT_EQ(g_busyWhenClosing, 1);
    EXPECT_EQ(g_percentAtTheEnd, "100%");
    EXPECT_EQ(dlg.m_bBusy, 0);
    std::vector<ShellCall> calls = ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, SlashFolder(out));

    std::string reference = out + "\\reference.mp3";
    {
        CSwf swf;
        swf.ReadSwf((movies + "\\long.swf").c_str());
        ASSERT_EQ(swf.ParseSoundData2Mp3(reference.c_str()), 1);
    }
    EXPECT_GT(FileSize(reference), 10000000);
    EXPECT_EQ(FileSize(out + "\\long.mp3"), FileSize(reference));
    EXPECT_TRUE(ReadFileBytes(out + "\\long.mp3") == ReadFileBytes(reference));
}

namespace {

// A folder with two more below it, named so that a path in it takes more
// than MAX_PATH bytes in UTF-8, though fewer characters.
std::string DeepFolder(const std::string& name)
{
    std::string path = MakeFolder(name);
    for (int level = 0; level < 2; ++level) {
        path += "\\歌曲 Привет мир песни 歌曲 Привет мир песни 歌曲 песни";
        ::CreateDirectoryA(path.c_str(), NULL);
    }
    return path;
}

}  // namespace

// Names in three scripts, in a folder named in two, through the real
// open-file dialog and through Add Folder, into an output folder with such a
// name; both folders deep enough that no path of theirs fits in MAX_PATH
// bytes: the rows, the MP3 files under the right names, the folder opened.
TEST(Convert, NamesInAnyScript)
{
    const std::string movies = DeepFolder("音乐 Музыка");
    ASSERT_GT(movies.size(), (size_t)MAX_PATH);
    const std::vector<std::string> names = {"café.swf", "Привет мир.swf", "歌曲.swf"};
    CopyMovie("tone.swf", movies + "\\" + names[0]);
    CopyMovie("tone-cws.swf", movies + "\\" + names[1]);
    CopyMovie("tone.swf", movies + "\\" + names[2]);
    const std::string out = DeepFolder("输出 Вывод");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        ChooseOutputFolder(window, out);
        AddFiles(window, movies, names);
        std::vector<std::vector<std::string>> rows = ListRows(List(window));
        ASSERT_EQ(rows.size(), 3u);
        for (const std::string& name : names) {
            const int row = RowNamed(window, name);
            ASSERT_GE(row, 0) << name;
            EXPECT_EQ(rows[row][7], movies + "\\" + name);
            EXPECT_EQ(rows[row][3], "160*120") << name;
        }
        SaveScreenshot(window, "window-names-in-any-script");
        Click(window, IDC_CONVERT_ALL);
        ASSERT_TRUE(WaitUntil([]() { return !ShellCalls().empty(); }));
        for (const char* mp3 : {"café.mp3", "Привет мир.mp3", "歌曲.mp3"})
            ExpectTone(out + "\\" + mp3);
        EXPECT_EQ(ShellCalls()[0].file, SlashFolder(out));

        // Add Folder lists the same three; Convert to Mp3 writes row 0 again.
        for (const char* mp3 : {"café.mp3", "Привет мир.mp3", "歌曲.mp3"})
            ::DeleteFileA((out + "\\" + mp3).c_str());
        Click(window, IDC_ADD_FOLDER);
        ChooseFolder(window, movies);
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(List(window)).size() == 3; }));
        rows = ListRows(List(window));
        std::vector<std::string> listed;
        for (const auto& row : rows)
            listed.push_back(row[1]);
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        const size_t before = ShellCalls().size();
        Click(window, IDC_CONVERT);
        ASSERT_TRUE(WaitUntil([&]() { return ShellCalls().size() == before + 1; }));
        const std::string first = rows[0][1];
        ExpectTone(out + "\\" + first.substr(0, first.size() - 4) + ".mp3");
    });
}

namespace {

// The system's own words for a full disk.
std::string DiskFullText()
{
    char text[256] = "";
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, ERROR_DISK_FULL,
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, NULL);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        --length;
    return std::string(text, length);
}

struct UnwritableOutput {
    const char* name;
    bool fullDisk;  // a disk that fills up during the conversion; else a
                    // movie named x.mp3 converted into its own folder
};

class ConvertUnwritable : public testing::TestWithParam<UnwritableOutput> {};

}  // namespace

// An output that cannot be written, from either command: the box names the
// file and the reason, the worker does not open the folder, and what is on
// disk is what it should be.

TEST_P(ConvertUnwritable, TheBoxNamesTheFileAndTheWorkerOpensNothing)
{
    std::string folder, movie, text, whole;
    if (GetParam().fullDisk) {
        const char* small = getenv("BRINDLEPOT_SMALL_DISK");
        folder = small != NULL ? WindowsPath(small) : std::string();
        if (folder.empty() || !FileExists(folder + "\\.mounted"))
            GTEST_SKIP() << "no small file system is mounted for this test";
        const std::string movies = MakeFolder("full-disk");
        movie = movies + "\\tone.swf";
        CopyMovie("tone.swf", movie);
        const std::string reference = movies + "\\reference.mp3";
        {
            CSwf swf;
            swf.ReadSwf(movie.c_str());
            ASSERT_EQ(swf.ParseSoundData2Mp3(reference.c_str()), 1);
        }
        whole = ReadFileBytes(reference);
        ASSERT_GT(whole.size(), 8192u) << "the sound must not fit on the disk";
        text = "Cannot write " + SlashFolder(folder) + "tone.mp3: " + DiskFullText();
    } else {
        folder = MakeFolder("own-name");
        movie = folder + "\\x.mp3";
        CopyMovie("tone.swf", movie);
        whole = ReadFileBytes(movie);
        text = "Cannot write " + SlashFolder(folder) + "x.mp3: it is the movie being converted, which is left as it is.";
    }
    const std::string output = folder + (GetParam().fullDisk ? "\\tone.mp3" : "\\x.mp3");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        ChooseOutputFolder(window, folder);
        const size_t slash = movie.find_last_of('\\');
        AddFiles(window, movie.substr(0, slash), {movie.substr(slash + 1)});
        for (int command : {IDC_CONVERT, IDC_CONVERT_ALL}) {
            SCOPED_TRACE(command == IDC_CONVERT ? "Convert to Mp3" : "Convert All");
            if (GetParam().fullDisk)
                ::DeleteFileA(output.c_str());
            Click(window, command);
            EXPECT_EQ(AnswerBox(kFrameworkCaption), Wide(text));
            ASSERT_TRUE(WaitUntil([&]() { return dlg.m_bBusy == 0; }));
            const std::string written = ReadFileBytes(output);
            if (GetParam().fullDisk) {
                EXPECT_GT(written.size(), 0u);
                EXPECT_LT(written.size(), whole.size());
                EXPECT_TRUE(written == whole.substr(0, written.size())) << "the bytes on disk are not the sound's first";
            } else {
                EXPECT_TRUE(written == whole) << "the movie was changed";
            }
        }
        // Convert All opens the folder as its last step. A worker would have
        // done so before its end, which came before Convert All began.
        ASSERT_TRUE(WaitUntil([]() { return !ShellCalls().empty(); }));
        std::vector<ShellCall> calls = ShellCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FALSE(calls[0].fromWorker);
    });
}

INSTANTIATE_TEST_SUITE_P(Convert, ConvertUnwritable,
                         testing::Values(UnwritableOutput{"FullDisk", true},
                                         UnwritableOutput{"MovieNamedLikeItsOutput", false}),
                         [](const testing::TestParamInfo<UnwritableOutput>& info) {
                             return std::string(info.param.name);
                         });

// A movie whose one sound holds no data gives no file: each command says
// there was no sound, a file that stood at the output name is left as it
// was, and the worker opens no folder.
TEST(Convert, AMovieWhoseSoundIsEmptyWritesNoFile)
{
    const std::string movies = MakeFolder("empty-sound");
    CopyMovie("bare-sound.swf", movies + "\\bare-sound.swf");
    const std::string out = MakeFolder("empty-sound-out");
    CopyMovie("still.swf", out + "\\bare-sound.mp3");
    const std::string before = ReadFileBytes(out + "\\bare-sound.mp3");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        ChooseOutputFolder(window, out);
        AddFiles(window, movies, {"bare-sound.swf"});
        for (int command : {IDC_CONVERT, IDC_CONVERT_ALL}) {
            SCOPED_TRACE(command == IDC_CONVERT ? "Convert to Mp3" : "Convert All");
            Click(window, command);
            EXPECT_EQ(AnswerBox(kFrameworkCaption), L"No sound data exits!");
            ASSERT_TRUE(WaitUntil([&]() { return dlg.m_bBusy == 0; }));
        }
        // Only Convert All's closing explore: the worker opened nothing.
        ASSERT_TRUE(WaitUntil([]() { return !ShellCalls().empty(); }));
        std::vector<ShellCall> calls = ShellCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FALSE(calls[0].fromWorker);
    });
    EXPECT_EQ(ReadFileBytes(out + "\\bare-sound.mp3"), before);
    EXPECT_FALSE(FileExists(out + "\\bare-sound_event.mp3"));
}
