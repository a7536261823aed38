// The console converter's system calls on Windows, through the ANSI entry
// points like the engine's. The program's manifest makes UTF-8 their code
// page (Windows 10 1903 and later, and Wine), so names in any script pass.
#include "cli_platform.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "swf.h"
#include "system_error.h"

const char kPathSeparators[] = "\\/";

PathKind GetPathKind(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::kMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

static bool HasSwfExtension(const char* name)
{
    size_t length = strlen(name);
    return length > 4 && lstrcmpiA(name + length - 4, ".swf") == 0;
}

bool ListFolder(const std::string& folder, FolderListing* listing, std::string* reason)
{
    // Every entry, filtered here: a "*.swf" pattern would also match through
    // short 8.3 names, such as "clip.swfx".
    char last = folder.back();
    std::string pattern = folder + (last == '\\' || last == '/' || last == ':' ? "*" : "\\*");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        *reason = SystemErrorText(error);
        return false;
    }
    do {
        const char* name = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (HasSwfExtension(name))
                listing->movies.push_back(name);
        } else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && strcmp(name, ".") != 0 &&
                   strcmp(name, "..") != 0) {
            // Junctions and folder links are reparse points: never entered.
            listing->folders.push_back(name);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(listing->movies.begin(), listing->movies.end());
    std::sort(listing->folders.begin(), listing->folders.end());
    return true;
}

bool CreateFolder(const std::string& path, std::string* reason)
{
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        *reason = SystemErrorText(GetLastError());
        return false;
    }
    if (GetPathKind(path) != PathKind::kFolder) {
        *reason = SystemErrorText(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

bool StderrIsTerminal()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

unsigned long ProcessId()
{
    return GetCurrentProcessId();
}

namespace {
// The console's output code page before ours; 0 while it is unchanged.
std::atomic<UINT> g_previousOutputCodePage{0};
}  // namespace

void PrepareConsole()
{
    // Files and pipes get the UTF-8 bytes as they are; only a console needs
    // telling how to show them.
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
        !GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
        return;
    const UINT previous = GetConsoleOutputCP();
    if (previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        g_previousOutputCodePage = previous;
}

void RestoreConsole()
{
    // The console outlives the program: the shell that started it keeps its
    // own code page.
    const UINT previous = g_previousOutputCodePage.exchange(0);
    if (previous != 0)
        SetConsoleOutputCP(previous);
}

// A message-only window: the engine's SendMessageA from this thread calls its
// procedure directly.
static LRESULT CALLBACK ProgressWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SWF_PROGRESS) {
        auto* owner = reinterpret_cast<CProgressWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (owner != nullptr && owner->m_onPercent)
            owner->m_onPercent(static_cast<int>(lParam));
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

CProgressWindow::CProgressWindow(std::function<void(int)> onPercent) : m_onPercent(std::move(onPercent))
{
    static const char kClassName[] = "Swf2Mp3Progress";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ProgressWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    m_hWnd = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    if (m_hWnd != nullptr)
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CProgressWindow::~CProgressWindow()
{
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
}
