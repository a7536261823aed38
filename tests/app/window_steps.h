// Steps the shared test driver does not take: windows of another process
// (the program under test started as a child), and clicks on labels, which
// take mouse messages rather than BM_CLICK.
#pragma once

#include <windows.h>

#include <string>

// A visible top-level window of process pid with this caption, waiting up to
// timeoutMs; NULL when none appears.
HWND WaitForProcessWindow(const char* caption, DWORD pid, int timeoutMs = 10000);
// How many visible top-level windows process pid has.
int VisibleWindowCount(DWORD pid);
// A left click in the middle of a label, posted as mouse messages.
void ClickLabel(HWND label);
// Saves what the screen shows of the window as <screenshot folder>\<name>.png
// and returns the path, or an empty string. Under Wine a window does not
// print its child controls, so the pixels are taken from the screen.
std::string SaveScreenPixels(HWND hwnd, const char* name);
