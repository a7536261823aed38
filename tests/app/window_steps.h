// Small steps for driving windows from a test: wait for a window by its
// caption, read texts, press buttons.
#pragma once

#include <windows.h>

#include <string>

// The first visible top-level window of process pid (0: this process) whose
// caption is caption, waiting up to timeoutMs; NULL when none appears.
HWND WaitForWindow(const char* caption, DWORD pid = 0, int timeoutMs = 10000);
// True when no visible top-level window of process pid has caption within
// waitMs.
bool NoWindowAppears(const char* caption, DWORD pid, int waitMs);
std::string WindowText(HWND hwnd);
// The message of a message box.
std::string MessageBoxText(HWND box);
// Clicks button id of dialog dlg as the button itself would report it.
void ClickButton(HWND dlg, int id);
// A left click in the middle of a control, as mouse messages.
void ClickControl(HWND control);
// How many visible top-level windows process pid has.
int VisibleWindowCount(DWORD pid);
