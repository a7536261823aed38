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
// Repaints the window (frame and controls), then saves it as
// <screenshot folder>\<name>.png; returns the path, or an empty string.
std::string SaveScreenshotWhenPainted(HWND hwnd, const char* name);
