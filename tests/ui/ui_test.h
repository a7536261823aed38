// Support for the window tests: the converter window runs modally on the
// main thread, as in the program, while a test thread drives it as a user
// would, through real input, real common dialogs and the window's controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "converter_dlg.h"

namespace uitest {

// Paths given on the command line, as Windows paths: the folder with the
// test movies and a fresh folder this program may write into.
extern std::string g_dataDir;
extern std::string g_workDir;
// "/work/x" -> "Z:\work\x": Wine shows the Unix root as drive Z.
std::string WindowsPath(const char* path);

// Runs dlg modally on this thread and `drive` on a second one, handing it the
// window once it shows. Whatever the driver leaves open (boxes, the window
// itself) is closed when it returns.
void RunWindow(CConverterDlg& dlg, const std::function<void(HWND)>& drive);

// Polls `probe` every 20 ms until it gives a nonzero value or the time is up.
HWND WaitForWindow(const std::function<HWND()>& probe, DWORD timeoutMs = 20000);
bool WaitUntil(const std::function<bool()>& probe, DWORD timeoutMs = 20000);

// A visible top-level window of this process with this caption, else NULL.
HWND FindTopWindow(const char* caption);
// A box or dialog of this process with this caption, shown or about to be.
bool DialogOpen(const char* caption);
// Waits until the window's thread has handled what was posted to it before:
// a click's command has run by then, and a box it opened exists.
bool Settle(HWND window);
HWND WaitForTopWindow(const char* caption, DWORD timeoutMs = 20000);
// A visible dialog of this process other than `except` (a common dialog).
HWND WaitForOtherDialog(HWND except, DWORD timeoutMs = 20000);
// The text of a message box, read back wide so that any language survives.
std::wstring BoxText(HWND box);
std::wstring WindowTextW(HWND window);
std::string WindowText(HWND window);
// Waits for the box with this caption, returns its text and presses its OK.
std::wstring AnswerBox(const char* caption, DWORD timeoutMs = 20000);
// The caption of a window's own message box: this program's file name
// without extension.
std::string ProgramName();

// A click on a button or a notifying static of the window, as the mouse
// would give it (BM_CLICK), without waiting for the command to finish.
void Click(HWND dialog, int id);
// Real mouse input at a point of a window's client area.
void RightClickAt(HWND window, int x, int y);
void LeftClickAt(HWND window, int x, int y);
void PressKey(WORD vk);

// The list view's rows, cell by cell, and its selection and focus.
std::vector<std::vector<std::string>> ListRows(HWND list);
int SelectedRow(HWND list);
int FocusedRow(HWND list);

// Drives the real open-file dialog: opens `folder`, then chooses `names`
// (quoted and separated by spaces when more than one).
void ChooseFiles(HWND owner, const std::string& folder, const std::vector<std::string>& names);
// Drives the real folder browser: selects `folder` and presses OK.
void ChooseFolder(HWND owner, const std::string& folder);
// Closes the next common dialog with Cancel.
void CancelDialog(HWND owner);

// Files and folders of the test.
std::string MakeFolder(const std::string& name);  // a fresh, empty folder under g_workDir
void CopyMovie(const std::string& movie, const std::string& toPath);
bool FileExists(const std::string& path);
long long FileSize(const std::string& path);
std::string ReadFileBytes(const std::string& path);

// Saves a PNG picture of the window in the screenshots folder of the build.
void SaveScreenshot(HWND window, const char* name);

// The window's calls into the shell, recorded instead of made. Calls from
// other threads than the window's can be held until released, to keep a
// worker busy for as long as a test needs.
struct ShellCall {
    std::string verb;   // "(null)" for a null verb
    std::string file;
    std::string parameters;
    std::string directory;
    int showCmd;
    bool fromWorker;
};
void RecordShellCalls(bool holdWorkers = false);
std::vector<ShellCall> ShellCalls();
void ReleaseWorkers();
// Waits until a worker is held in its call to the shell.
bool WaitForHeldWorker(DWORD timeoutMs = 60000);

}  // namespace uitest
