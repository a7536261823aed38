// Support for the window tests: running the window, finding and answering
// boxes and dialogs, real input, reading the list, test files and the shell
// recorder.
#include "ui_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <dlgs.h>

#include "shell_open.h"
#include "test_driver.h"

namespace uitest {

// The test program's start-up sets both before any test runs. The bench passes its paths directly
// and leaves them empty, so MakeFolder and CopyMovie, which build on them, belong to the tests.
std::string g_dataDir;
std::string g_workDir;

std::string WindowsPath(const char* path)
{
    std::string text = path;
    // Only a leading slash gets the drive: "movies/a.swf" becomes "movies\a.swf" and stays
    // relative. The backslashes matter to later code, which splits paths at '\\' alone.
    if (!text.empty() && text[0] == '/')
        text = "Z:" + text;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

namespace {

// Set by RunWindow before its driver thread starts. The clean-up lists this thread's windows by
// it, and RecordShellCall tells workers from the window by it.
DWORD g_windowThread = 0;

// Conditions and result of one enumeration. A NULL caption matches any window, and found keeps its
// initial NULL when nothing fits.
struct TopWindowSearch {
    const char* caption;
    HWND except;
    bool dialogOnly;
    HWND found;
};

BOOL CALLBACK FindTopWindowProc(HWND hwnd, LPARAM lParam)
{
    TopWindowSearch* search = reinterpret_cast<TopWindowSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    // EnumWindows walks the whole desktop, so windows of other processes have to be dropped first.
    // TRUE goes on to the next window, FALSE ends the search.
    if (pid != ::GetCurrentProcessId() || !::IsWindowVisible(hwnd) || hwnd == search->except)
        return TRUE;
    if (search->dialogOnly) {
        // "#32770" is the system's class for dialogs, message boxes and common dialogs included.
        // The converter window is a dialog too, hence the except handle.
        char className[64];
        ::GetClassNameA(hwnd, className, sizeof className);
        if (strcmp(className, "#32770") != 0)
            return TRUE;
    }
    if (search->caption != NULL && WindowText(hwnd) != search->caption)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

// Closes what the driver left open on the window's thread: boxes first, the
// window last.
BOOL CALLBACK CloseStrayProc(HWND hwnd, LPARAM lParam)
{
    // Posted, not sent, so that the driver is not blocked by whatever the cancelled box does next.
    // The main window is skipped here and gets its WM_CLOSE from RunWindow.
    if (hwnd != reinterpret_cast<HWND>(lParam) && ::IsWindowVisible(hwnd))
        ::PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& probe, DWORD timeoutMs)
{
    return driver::WaitUntil(probe, (int)timeoutMs);
}

HWND WaitForWindow(const std::function<HWND()>& probe, DWORD timeoutMs)
{
    HWND found = NULL;
    // The assignment keeps the handle from the last probe, so a timeout leaves NULL.
    WaitUntil([&]() { return (found = probe()) != NULL; }, timeoutMs);
    return found;
}

// DoModal blocks this thread until the window is gone, so the driver thread must be started before
// it and joined after it. Both lambdas hold references to dlg and drive, which the join keeps
// valid.
void RunWindow(CConverterDlg& dlg, const std::function<void(HWND)>& drive)
{
    g_windowThread = ::GetCurrentThreadId();
    std::thread driver([&]() {
        HWND hwnd = WaitForWindow([&]() {
            // Read once, so that the handle tested is the handle returned.
            HWND h = dlg.m_hWnd;
            return h != NULL && ::IsWindowVisible(h) ? h : HWND(NULL);
        });
        if (hwnd == NULL) {
            ADD_FAILURE() << "the window did not open";
            return;
        }
        drive(hwnd);
        // Up to 50 rounds of 200 ms, about 10 seconds. One pass may not be enough, since closing
        // one box can bring up another, so both kinds of message are posted again each round.
        for (int i = 0; i < 50 && ::IsWindow(hwnd); ++i) {
            ::EnumThreadWindows(g_windowThread, CloseStrayProc, reinterpret_cast<LPARAM>(hwnd));
            ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
            WaitUntil([&]() { return !::IsWindow(hwnd); }, 200);
        }
    });
    // As in the program: the framework's boxes are owned by the main window.
    AfxGetApp()->m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog belongs to the caller and may be destroyed soon after the return, so the
    // application must not keep pointing at it.
    AfxGetApp()->m_pMainWnd = NULL;
    driver.join();
}

std::wstring WindowTextW(HWND window)
{
    // Room for 4095 characters and the terminator; longer text is cut.
    wchar_t text[4096];
    text[0] = L'\0';
    ::GetWindowTextW(window, text, 4096);
    return text;
}

std::string WindowText(HWND window)
{
    return driver::WindowText(window);
}

HWND FindTopWindow(const char* caption)
{
    return driver::FindOwnWindow(caption);
}

bool DialogOpen(const char* caption)
{
    for (HWND dialog : driver::OwnDialogs())
        if (WindowText(dialog) == caption)
            return true;
    return false;
}

bool Settle(HWND window)
{
    return driver::Settle(window, 20000);
}

HWND WaitForTopWindow(const char* caption, DWORD timeoutMs)
{
    return driver::WaitForWindow(caption, NULL, (int)timeoutMs);
}

HWND WaitForOtherDialog(HWND except, DWORD timeoutMs)
{
    return WaitForWindow(
        [&]() {
            // Set up anew on each poll, with any caption accepted.
            TopWindowSearch search = {NULL, except, true, NULL};
            ::EnumWindows(FindTopWindowProc, reinterpret_cast<LPARAM>(&search));
            return search.found;
        },
        timeoutMs);
}

std::wstring BoxText(HWND box)
{
    // The message text is the static control 0xFFFF of a message box.
    HWND text = ::GetDlgItem(box, 0xFFFF);
    return text != NULL ? WindowTextW(text) : std::wstring();
}

std::wstring AnswerBox(const char* caption, DWORD timeoutMs)
{
    HWND box = WaitForTopWindow(caption, timeoutMs);
    // A marker instead of an empty string, so that a failed comparison in a test shows that no box
    // came.
    if (box == NULL)
        return L"(no box)";
    // Read before OK is posted, because the text goes away with the box.
    std::wstring text = BoxText(box);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    // Waiting for the box to go keeps a following wait for the same caption from finding this one
    // again.
    WaitUntil([&]() { return !::IsWindow(box); }, 5000);
    return text;
}

std::string ProgramName()
{
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string name(path, length);
    name = name.substr(name.find_last_of('\\') + 1);
    return name.substr(0, name.rfind('.'));
}

void Click(HWND dialog, int id)
{
    driver::ClickDlgButton(dialog, id);
}

namespace {

void SendMouse(DWORD flags)
{
    // With no move flag and zero offsets the button event happens where the cursor is, so ClickAt
    // places the cursor first.
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

void ClickAt(HWND window, int x, int y, DWORD down, DWORD up)
{
    // Two clicks in a row at one spot would make a double click.
    static DWORD lastClick = ::GetTickCount() - 10000;
    // Unsigned subtraction stays right when the tick count wraps. The starting value lies 10
    // seconds back so that the first click need not wait.
    DWORD since = ::GetTickCount() - lastClick;
    // With a double-click time of 500 ms and 200 ms gone, it sleeps 350 ms. Left and right clicks
    // share the one time stamp.
    if (since <= ::GetDoubleClickTime())
        ::Sleep(::GetDoubleClickTime() - since + 50);
    POINT pt = {x, y};
    ::ClientToScreen(window, &pt);
    ::SetCursorPos(pt.x, pt.y);
    ::Sleep(50);
    SendMouse(down);
    ::Sleep(50);
    SendMouse(up);
    lastClick = ::GetTickCount();
}

}  // namespace

void RightClickAt(HWND window, int x, int y)
{
    ClickAt(window, x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void LeftClickAt(HWND window, int x, int y)
{
    ClickAt(window, x, y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void PressKey(WORD vk)
{
    // The key goes to whichever window has the keyboard focus. Press and release travel in one
    // SendInput call, so no other input can come between them.
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = vk;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof input[0]);
}

std::vector<std::vector<std::string>> ListRows(HWND list)
{
    return driver::ListViewRows(list);
}

int SelectedRow(HWND list)
{
    // Starting from -1 searches from the first row: the result is the lowest selected index, or -1
    // if none is.
    return (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

int FocusedRow(HWND list)
{
    return (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
}

namespace {

// The file-name box of the open-file dialog: a combo box with an edit in
// newer layouts, a plain edit in older ones.
HWND FileNameBox(HWND dialog)
{
    HWND combo = ::GetDlgItem(dialog, cmb13);
    if (combo != NULL) {
        // FindWindowEx looks at direct children only; when the edit is not one of them, the combo
        // box itself takes the text.
        HWND edit = ::FindWindowExA(combo, NULL, "Edit", NULL);
        if (edit != NULL)
            return edit;
        return combo;
    }
    return ::GetDlgItem(dialog, edt1);
}

std::string CurrentFolder(HWND dialog)
{
    // MAX_PATH characters, of up to three bytes each in UTF-8.
    char folder[3 * MAX_PATH] = "";
    ::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    // Still empty if the dialog gave no path, which matches no named folder, so a polling caller
    // simply asks again.
    return folder;
}

// Takes copies to strip: "Z:\work\" and "z:\WORK" count as the same folder.
bool SameFolder(std::string a, std::string b)
{
    while (!a.empty() && a.back() == '\\')
        a.pop_back();
    while (!b.empty() && b.back() == '\\')
        b.pop_back();
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// Works in two steps through the same name box: a folder name with OK moves the dialog there, then
// the file names with OK close it. A failed ASSERT leaves only this function, and the caller's
// driver code goes on.
void ChooseFiles(HWND owner, const std::string& folder, const std::vector<std::string>& names)
{
    HWND dialog = WaitForOtherDialog(owner);
    ASSERT_TRUE(dialog != NULL) << "no open-file dialog";
    HWND nameBox = FileNameBox(dialog);
    ASSERT_TRUE(nameBox != NULL) << "no file name box";
    if (!SameFolder(CurrentFolder(dialog), folder)) {
        ::SendMessageA(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
        ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        // The names must wait for the move, since the dialog resolves them against the folder it
        // shows.
        ASSERT_TRUE(WaitUntil([&]() { return SameFolder(CurrentFolder(dialog), folder); }))
            << "the dialog did not open " << folder << ", it shows " << CurrentFolder(dialog);
    }
    std::string text;
    if (names.size() == 1) {
        text = names[0];
    } else {
        // Two names become "a.swf" "b.swf" with a trailing space; the quotes keep names with
        // spaces whole.
        for (const std::string& name : names)
            text += "\"" + name + "\" ";
    }
    ::SendMessageA(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(dialog); })) << "the open-file dialog stayed open";
}

namespace {

std::string SelectedTreeItem(HWND browser)
{
    HWND tree = ::FindWindowExA(browser, NULL, WC_TREEVIEWA, NULL);
    char text[MAX_PATH] = "";
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    // A plain pointer works because the browser runs in this process; the system does not carry
    // tree view messages' buffers across processes.
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (item.hItem != NULL)
        ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// How the browser's tree names the folder: its last name, or "X:" within
// the name of a drive.
bool TreeShows(const std::string& item, const std::string& folder)
{
    // "Z:\" is looked for as "Z:" anywhere in the item, while "Z:\work\movies" must equal
    // "movies", case aside. Other folders must come without a trailing backslash, or the last name
    // would be empty.
    if (folder.size() == 3 && folder[1] == ':')
        return item.find(folder.substr(0, 2)) != std::string::npos;
    return _stricmp(item.c_str(), folder.substr(folder.find_last_of('\\') + 1).c_str()) == 0;
}

}  // namespace

void ChooseFolder(HWND owner, const std::string& folder)
{
    HWND dialog = WaitForOtherDialog(owner);
    ASSERT_TRUE(dialog != NULL) << "no folder browser";
    // The browser fills its tree after it shows; ask until it has moved.
    bool selected = WaitUntil([&]() {
        ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        return TreeShows(SelectedTreeItem(dialog), folder);
    });
    ASSERT_TRUE(selected) << "the folder browser did not go to " << folder << ", it shows "
                          << SelectedTreeItem(dialog);
    ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(dialog); })) << "the folder browser stayed open";
}

void CancelDialog(HWND owner)
{
    HWND dialog = WaitForOtherDialog(owner);
    ASSERT_TRUE(dialog != NULL) << "no dialog to cancel";
    ::PostMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&]() { return !::IsWindow(dialog); }));
}

std::string MakeFolder(const std::string& name)
{
    // One level only, so the work folder must exist. An existing folder is kept with its contents,
    // so each test needs a name of its own.
    std::string path = g_workDir + "\\" + name;
    ::CreateDirectoryA(path.c_str(), NULL);
    return path;
}

void CopyMovie(const std::string& movie, const std::string& toPath)
{
    std::string from = g_dataDir + "\\" + movie;
    // FALSE lets the copy replace an existing file.
    ASSERT_TRUE(::CopyFileA(from.c_str(), toPath.c_str(), FALSE)) << from << " -> " << toPath;
}

bool FileExists(const std::string& path)
{
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    // Widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low 5 give
    // 4294967301. An empty file gives 0, a missing one -1.
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // A file that cannot be opened and an empty file both give an empty string; FileSize tells
    // them apart.
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got;
    // At the end of the file ReadFile succeeds with got at 0, so both conditions are needed to
    // stop.
    while (::ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

// --- the shell recorder -----------------------------------------------------

namespace {

// Guards g_calls and g_holdWorkers, which the window's thread, its workers and the driver share.
// g_held is atomic because it changes outside the lock.
std::mutex g_callsLock;
std::vector<ShellCall> g_calls;
bool g_holdWorkers = false;
HANDLE g_release = NULL;
std::atomic<int> g_held(0);

std::string Text(LPCSTR text)
{
    return text != NULL ? std::string(text) : std::string("(null)");
}

// Runs on whichever thread makes the shell call. The window's own thread is not held, as that
// would stop its messages.
HINSTANCE WINAPI RecordShellCall(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCmd)
{
    bool fromWorker = ::GetCurrentThreadId() != g_windowThread;
    bool hold;
    {
        std::lock_guard<std::mutex> lock(g_callsLock);
        g_calls.push_back({Text(verb), Text(file), Text(parameters), Text(directory), showCmd, fromWorker});
        // Decided under the lock, but the wait comes after it is dropped; otherwise ShellCalls and
        // ReleaseWorkers would block and the worker could not be let go.
        hold = fromWorker && g_holdWorkers;
    }
    if (hold) {
        ++g_held;
        ::WaitForSingleObject(g_release, INFINITE);
        --g_held;
    }
    // ShellExecute reports success by a value above 32.
    return reinterpret_cast<HINSTANCE>(42);
}

}  // namespace

void RecordShellCalls(bool holdWorkers)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    g_calls.clear();
    g_holdWorkers = holdWorkers;
    // Created once and reused. It is a manual-reset event, so one SetEvent frees all held workers
    // and stays open until the next reset.
    if (g_release == NULL)
        g_release = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    ::ResetEvent(g_release);
    // Stays installed after the call; the bench saves this pointer and wraps it with its own time
    // stamp.
    g_pfnShellOpen = RecordShellCall;
}

std::vector<ShellCall> ShellCalls()
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    // A copy made under the lock, so a test can read it while workers add more calls.
    return g_calls;
}

void ReleaseWorkers()
{
    {
        std::lock_guard<std::mutex> lock(g_callsLock);
        // Cleared before the event is set, so later calls do not wait. A worker that has already
        // decided to hold finds the event set and passes through.
        g_holdWorkers = false;
    }
    ::SetEvent(g_release);
}

bool WaitForHeldWorker(DWORD timeoutMs)
{
    // The call is recorded before the count rises, so ShellCalls already contains it once this
    // returns true.
    return WaitUntil([]() { return g_held > 0; }, timeoutMs);
}

}  // namespace uitest

namespace uitest {

void SaveScreenshot(HWND window, const char* name)
{
    driver::SaveScreenshot(window, name);
}

}  // namespace uitest
