/*
 * Finds and counts another process's visible top-level windows by one full enumeration per scan,
 * polls that scan until a caption matches, and posts clicks or forces a repaint before a
 * screenshot.
 */
#include "window_steps.h"

#include "test_driver.h"

namespace {

struct Search {
    DWORD pid;
    const char* caption;
    HWND found;
    int count;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM lParam) {
    Search* search = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Returning TRUE keeps EnumWindows going, so the count covers every window even after a match.
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    ++search->count;
    if (search->caption && !search->found && driver::WindowText(hwnd) == search->caption) search->found = hwnd;
    return TRUE;
}

Search Scan(const char* caption, DWORD pid) {
    Search search = {pid, caption, NULL, 0};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search;
}

}  // namespace

HWND WaitForProcessWindow(const char* caption, DWORD pid, int timeoutMs) {
    HWND found = NULL;
    // The lambda leaves its last result in found, which stays NULL when the wait runs out.
    driver::WaitUntil([&] { return (found = Scan(caption, pid).found) != NULL; }, timeoutMs);
    return found;
}

int VisibleWindowCount(DWORD pid) {
    return Scan(NULL, pid).count;
}

void ClickLabel(HWND label) {
    RECT rect;
    GetClientRect(label, &rect);
    // A client rectangle starts at 0,0, so half of right and bottom is the middle.
    LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
    PostMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(label, WM_LBUTTONUP, 0, at);
}

std::string SaveScreenshotWhenPainted(HWND hwnd, const char* name) {
    // The window's own thread paints; give it the moment it needs.
    RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);
    return driver::SaveScreenshot(hwnd, name);
}
