// Times the window as a user meets it, under Wine: Add Folder over a folder
// of movies (from OK in the folder browser to the full list), and Convert to
// Mp3 of one movie (from the click to the output folder's opening), while
// checking that the window keeps answering during the conversion; and the
// engine alone on the same movie in this process, as the console converter
// drives it, with no window and no start-up to subtract.
//   window_bench <movies folder> <movie to convert> <output folder>
// Prints "name value" lines; the bench script compares them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "resource.h"
#include "shell_open.h"
#include "swf.h"
#include "ui_test.h"

using namespace uitest;

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now;
}

// Conversions of the one movie, in each way, whose median is printed.
const int kConversions = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The moment the window asks the shell to open the output folder, taken in
// the call itself: the end of a conversion to the clock's precision, not to
// the next look of a polling loop.
ShellOpenFn g_pfnRecordShellCall = NULL;
LARGE_INTEGER g_opened;
HANDLE g_hOpened = NULL;

HINSTANCE WINAPI StampShellCall(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show)
{
    g_opened = Now();
    HINSTANCE result = g_pfnRecordShellCall(owner, verb, file, parameters, directory, show);
    ::SetEvent(g_hOpened);
    return result;
}

// The console converter's way: one reader, no progress window.
double EngineSeconds(const std::string& movie, const std::string& output)
{
    ::DeleteFileA(output.c_str());
    LARGE_INTEGER start = Now();
    CSwf swf;
    swf.ReadSwf(movie.c_str());
    swf.ParseSoundData2Mp3(output.c_str());
    return Seconds(start, Now());
}

void Measure(const std::string& folder, const std::string& movie, const std::string& out)
{
    RecordShellCalls();
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = ::GetDlgItem(window, IDC_FILE_LIST);
        Click(window, IDC_CHOOSE_FOLDER);
        ChooseFolder(window, out);

        // Add Folder: the list is full when the limit box shows (1000 files)
        // or the row count stops at the number of movies.
        WIN32_FIND_DATAA found;
        int movies = 0;
        HANDLE find = ::FindFirstFileA((folder + "\\*.swf").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                ++movies;
            while (::FindNextFileA(find, &found));
            ::FindClose(find);
        }
        Click(window, IDC_ADD_FOLDER);
        HWND browser = WaitForOtherDialog(window);
        ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        LARGE_INTEGER clicked = Now();
        ::PostMessageA(::GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
        // The folder browser takes its time to go away; the window's own
        // work starts when it is gone.
        WaitUntil([&]() { return !::IsWindow(browser); }, 60000);
        LARGE_INTEGER start = Now();
        int expected = std::min(movies, 1000);
        HWND box = NULL;
        WaitUntil(
            [&]() {
                box = FindTopWindow(ProgramName().c_str());
                return box != NULL || (expected < 1000 && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == expected);
            },
            120000);
        LARGE_INTEGER end = Now();
        printf("add_folder_movies %d\n", expected);
        printf("add_folder_rows %d\n", (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        printf("add_folder_seconds %.3f\n", Seconds(start, end));
        printf("add_folder_from_ok_seconds %.3f\n", Seconds(clicked, end));
        if (box != NULL)
            AnswerBox(ProgramName().c_str());

        // Convert to Mp3 of one movie, a few times over into a fresh file,
        // with the window asked to answer every 20 ms meanwhile.
        Click(window, IDC_REMOVE_ALL);
        size_t slash = movie.find_last_of('\\');
        Click(window, IDC_ADD_FILES);
        ChooseFiles(window, movie.substr(0, slash), {movie.substr(slash + 1)});
        WaitUntil([&]() { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 1; });
        std::string output = out + "\\" + movie.substr(slash + 1);
        output = output.substr(0, output.size() - 4) + ".mp3";
        g_pfnRecordShellCall = g_pfnShellOpen;
        g_pfnShellOpen = StampShellCall;
        g_hOpened = ::CreateEventA(NULL, FALSE, FALSE, NULL);
        std::vector<double> converts;
        double slowest = 0;
        for (int i = 0; i < kConversions; ++i) {
            // The last worker ends just after its call to the shell.
            WaitUntil([&]() { return dlg.m_bBusy == 0; });
            ::DeleteFileA(output.c_str());
            start = Now();
            Click(window, IDC_CONVERT);
            do {
                LARGE_INTEGER asked = Now();
                DWORD_PTR result;
                ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
                slowest = std::max(slowest, Seconds(asked, Now()));
            } while (::WaitForSingleObject(g_hOpened, 20) == WAIT_TIMEOUT && Seconds(start, Now()) < 600);
            converts.push_back(Seconds(start, g_opened));
        }
        WaitUntil([&]() { return dlg.m_bBusy == 0; });
        std::vector<double> engine;
        for (int i = 0; i < kConversions; ++i)
            engine.push_back(EngineSeconds(movie, output));
        printf("convert_seconds %.3f\n", Median(converts));
        printf("convert_slowest_answer_ms %.1f\n", slowest * 1000);
        printf("convert_percent %s\n", WindowText(::GetDlgItem(window, IDC_PERCENT)).c_str());
        printf("engine_seconds %.3f\n", Median(engine));
        fflush(stdout);
    });
}

class CBenchApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        free((void*)m_pszAppName);
        m_pszAppName = _strdup("Brindlepot 1.2");
        if (__argc < 4) {
            fprintf(stderr, "usage: window_bench <movies folder> <movie> <output folder>\n");
            return FALSE;
        }
        Measure(WindowsPath(__argv[1]), WindowsPath(__argv[2]), WindowsPath(__argv[3]));
        return FALSE;
    }
};

CBenchApp theApp;

}  // namespace

int main()
{
    return WinMain(::GetModuleHandleA(NULL), NULL, ::GetCommandLineA(), SW_SHOWNORMAL);
}
