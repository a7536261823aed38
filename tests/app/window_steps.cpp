#include "window_steps.h"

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
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    ++search->count;
    if (search->caption && !search->found && WindowText(hwnd) == search->caption) search->found = hwnd;
    return TRUE;
}

Search Scan(const char* caption, DWORD pid) {
    Search search = {pid ? pid : GetCurrentProcessId(), caption, NULL, 0};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search;
}

}  // namespace

HWND WaitForWindow(const char* caption, DWORD pid, int timeoutMs) {
    for (int waited = 0;; waited += 50) {
        HWND found = Scan(caption, pid).found;
        if (found || waited >= timeoutMs) return found;
        Sleep(50);
    }
}

bool NoWindowAppears(const char* caption, DWORD pid, int waitMs) {
    return WaitForWindow(caption, pid, waitMs) == NULL;
}

int VisibleWindowCount(DWORD pid) {
    return Scan(NULL, pid).count;
}

std::string WindowText(HWND hwnd) {
    char text[1024];
    text[0] = '\0';
    // WM_GETTEXT works across threads and processes alike.
    SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, NULL);
    return text;
}

std::string MessageBoxText(HWND box) {
    return WindowText(GetDlgItem(box, 0xFFFF));
}

void ClickButton(HWND dlg, int id) {
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void ClickControl(HWND control) {
    RECT rect;
    GetClientRect(control, &rect);
    LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(control, WM_LBUTTONUP, 0, at);
}
