// Drives the program's real windows from a test thread while the window under
// test runs (often modally) on the main thread: finds windows of this process
// by caption and class, reads message boxes back, clicks, presses keys, reads
// list views and saves screenshots as PNG files for a person to look at.
//
// Everything that makes the window do something is posted, never sent, so a
// click that opens a modal box does not block the test thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// Runs show() (a DoModal, say) on this thread while script(window) runs on a
// test thread once a window of this process with this caption appears. When
// the script leaves that window open, it is cancelled (WM_COMMAND IDCANCEL)
// so that the test cannot hang. Returns show()'s result; *problem, when
// given, says what went wrong with the window (empty when nothing did).
INT_PTR DriveModal(const std::function<INT_PTR()>& show, const char* caption,
                   const std::function<void(HWND)>& script, std::string* problem = nullptr,
                   int timeoutMs = 10000);

// Polls until done() is true or timeoutMs passes; returns the last answer.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A round trip to the thread of hWnd: waits until that thread has taken from
// its queue every message posted to it before this call. A thread handles
// each posted message before it takes the next, so what a posted click or
// key set off there is done by then, or has opened a modal loop (a box, a
// dialog), which took the round trip's own message. Such a box exists then,
// though it may show only once its loop is idle. Input from SendInput is
// queued apart and not waited for. False when the thread took nothing
// within timeoutMs.
bool Settle(HWND hWnd, int timeoutMs = 10000);
// Every dialog (class "#32770") of this process, shown or not yet shown.
std::vector<HWND> OwnDialogs();

// A visible top-level window of this process with this caption (NULL: any)
// and window class (NULL: any), waiting up to timeoutMs; NULL on timeout.
HWND WaitForWindow(const char* caption, const char* className = nullptr, int timeoutMs = 10000);
HWND FindOwnWindow(const char* caption, const char* className = nullptr);
// TRUE when the window is gone (destroyed or hidden) within timeoutMs.
bool WaitForWindowGone(HWND hWnd, int timeoutMs = 10000);
// A child (at any depth) with this control ID, waiting up to timeoutMs.
HWND WaitForChild(HWND parent, int id, int timeoutMs = 10000);

std::string WindowText(HWND hWnd);
std::string ClassName(HWND hWnd);

struct MessageBoxInfo {
    HWND hWnd = nullptr;
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    bool hasIcon = false;  // an icon shown beside the text
};

// A message box (dialog class "#32770") of this process with this caption.
// hWnd is NULL on timeout.
MessageBoxInfo WaitForMessageBox(const char* caption, int timeoutMs = 10000);
// Reads a message box: its text, caption, owner and whether it has an icon.
MessageBoxInfo ReadMessageBox(HWND box);
// Presses a message box's button (IDOK, IDCANCEL, IDYES...).
void CloseMessageBox(HWND box, int buttonId = IDOK);

// Posts BM_CLICK to a button (or any control that takes it).
void ClickButton(HWND button);
// Posts BM_CLICK to the dialog's control id.
void ClickDlgButton(HWND dialog, int id);
// Posts WM_COMMAND(id, code, control) to a window: a menu command or a
// control's notification.
void PostCommand(HWND hWnd, int id, int code = 0, HWND control = nullptr);
// Posts a key press (down and up) to the window that has the focus in the
// thread of hWnd (hWnd itself when none has), so the program's message loop
// and dialog keyboard handling see it as typed.
void PressKey(HWND hWnd, UINT virtualKey);

// The texts of a list view, row by row, cell by cell.
std::vector<std::vector<std::string>> ListViewRows(HWND list);

// Where screenshots go: $BRINDLEPOT_SCREENSHOTS, else the build tree's
// screenshots folder. Created when missing.
std::string ScreenshotFolder();
// Saves the window, frame included, as <folder>\<name>.png; returns the
// path written, or an empty string.
std::string SaveScreenshot(HWND hWnd, const char* name);
// Encodes 24-bit rows (top to bottom, RGB) as a PNG file.
bool WritePng(const char* path, int width, int height, const std::vector<unsigned char>& rgb);

}  // namespace driver
