#include "window_steps.h"

#include <vector>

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
    driver::WaitUntil([&] { return (found = Scan(caption, pid).found) != NULL; }, timeoutMs);
    return found;
}

int VisibleWindowCount(DWORD pid) {
    return Scan(NULL, pid).count;
}

void ClickLabel(HWND label) {
    RECT rect;
    GetClientRect(label, &rect);
    LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
    PostMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(label, WM_LBUTTONUP, 0, at);
}

std::string SaveScreenPixels(HWND hwnd, const char* name) {
    RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);  // the window's own thread paints
    RECT rect;
    if (!GetWindowRect(hwnd, &rect)) return std::string();
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> bgra(static_cast<size_t>(width) * height * 4);
    GetDIBits(memory, bitmap, 0, height, bgra.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);

    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    std::string path = driver::ScreenshotFolder() + "\\" + name + ".png";
    return driver::WritePng(path.c_str(), width, height, rgb) ? path : std::string();
}
