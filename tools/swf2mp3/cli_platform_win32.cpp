// The console converter's system calls on Windows, through the ANSI entry
// points like the engine's.
#include "cli_platform.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "swf.h"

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

bool ListSwfFiles(const std::string& folder, std::vector<std::string>* names)
{
    // Every entry, filtered here: a "*.swf" pattern would also match through
    // short 8.3 names, such as "clip.swfx".
    char last = folder.back();
    std::string pattern = folder + (last == '\\' || last == '/' || last == ':' ? "*" : "\\*");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasSwfExtension(data.cFileName))
            names->push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names->begin(), names->end());
    return true;
}

bool CreateFolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), nullptr);
    return GetPathKind(path) == PathKind::kFolder;
}

FileStamp GetFileStamp(const std::string& path)
{
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return stamp;
    stamp.exists = true;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.writeTime =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    stamp.id = (static_cast<std::uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime;
    return stamp;
}

bool StderrIsTerminal()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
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
