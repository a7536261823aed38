// The test driver: window lookup, input by posted messages, screenshots.
#include "test_driver.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <atomic>
#include <thread>

namespace driver {

namespace {

// Finds this process's windows, works them from a test thread and reads them back while their own
// thread runs its message loop. Lookups enumerate windows with callbacks that fill a request
// passed through lParam, and WaitUntil repeats a lookup until it succeeds or time runs out. Input
// is posted, and Settle uses a hook and a numbered message to learn when the target thread has
// taken it from its queue. DriveModal joins the two sides: show() holds the calling thread while a
// second one waits for the window and runs the script. Screenshots go through a bitmap and zlib
// into a PNG file.
bool IsOwnWindow(HWND hWnd) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    return pid == ::GetCurrentProcessId();
}

struct FindRequest {
    const char* caption;
    const char* className;
    HWND found;
};

// Returning TRUE goes on to the next window, and FALSE stops at the first match. The process check
// comes first because WindowText sends messages, which could wait on another program's thread.
// Caption and class must match exactly, case included.
BOOL CALLBACK MatchTopLevel(HWND hWnd, LPARAM lParam) {
    FindRequest* request = reinterpret_cast<FindRequest*>(lParam);
    if (!IsOwnWindow(hWnd) || !::IsWindowVisible(hWnd))
        return TRUE;
    if (request->className && ClassName(hWnd) != request->className)
        return TRUE;
    if (request->caption && WindowText(hWnd) != request->caption)
        return TRUE;
    request->found = hWnd;
    return FALSE;
}

struct ChildRequest {
    int id;
    HWND found;
};

// EnumChildWindows also descends into children of children, so the first control with this ID at
// any depth wins.
BOOL CALLBACK MatchChild(HWND hWnd, LPARAM lParam) {
    ChildRequest* request = reinterpret_cast<ChildRequest*>(lParam);
    if (::GetDlgCtrlID(hWnd) != request->id)
        return TRUE;
    request->found = hWnd;
    return FALSE;
}

// The icon and the text of a box are both static controls, so the enumeration runs through all
// children instead of stopping at a match.
BOOL CALLBACK ReadBoxChild(HWND hWnd, LPARAM lParam) {
    MessageBoxInfo* info = reinterpret_cast<MessageBoxInfo*>(lParam);
    if (_stricmp(ClassName(hWnd).c_str(), "Static") != 0)
        return TRUE;
    LONG_PTR style = ::GetWindowLongPtrA(hWnd, GWL_STYLE);
    // The type in the low style bits is a number, not a set of flags, so it is masked out and
    // compared whole.
    if ((style & SS_TYPEMASK) == SS_ICON) {
        if (::SendMessageA(hWnd, STM_GETICON, 0, 0))
            info->hasIcon = true;
        return TRUE;
    }
    std::string text = WindowText(hWnd);
    // The first static with a text wins; later ones do not overwrite it.
    if (!text.empty() && info->text.empty())
        info->text = text;
    return TRUE;
}

}  // namespace

// The condition is tested on the calling thread, at least once even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        if (done())
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms. The condition gets one last test, as it may have come true since the one
        // above.
        if (static_cast<int>(::GetTickCount() - start) >= timeoutMs)
            return done();
        ::Sleep(20);
    }
}

namespace {

// The round trip's message, seen and neutralised by a hook on the thread it
// is posted to; the number of the last one taken.
UINT SettleMessage() {
    // A registered number does not clash with the program's own WM_USER or WM_APP messages.
    static const UINT message = ::RegisterWindowMessageA("Brindlepot test round trip");
    return message;
}
// Written by the hook on the window's thread and read by the thread waiting in Settle, hence
// atomic.
std::atomic<LONG> g_settled(0);

LRESULT CALLBACK SettleHook(int code, WPARAM removed, LPARAM lParam) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    // The hook is also called when a message is only peeked at and stays queued; only its removal
    // shows that the thread has got this far.
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == SettleMessage()) {
        g_settled = static_cast<LONG>(msg->wParam);
        // The window then gets a message that does nothing, whatever loop took it.
        msg->message = WM_NULL;
    }
    return ::CallNextHookEx(nullptr, code, removed, lParam);
}

BOOL CALLBACK CollectDialog(HWND hWnd, LPARAM lParam) {
    if (IsOwnWindow(hWnd) && ClassName(hWnd) == "#32770")
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

}  // namespace

bool Settle(HWND hWnd, int timeoutMs) {
    static std::atomic<LONG> s_next(0);
    // Numbers start at 1, above the initial g_settled of 0. A late message from a call that timed
    // out cannot satisfy the next one: if 3 is taken while 4 is awaited, the wait goes on.
    const LONG ticket = ++s_next;
    // The hook has to be in place before the message is posted, or the thread could take the
    // message unseen. No module handle is needed for a thread of this process.
    HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, SettleHook, nullptr, ::GetWindowThreadProcessId(hWnd, nullptr));
    if (!hook)
        return false;
    const bool taken = ::PostMessageA(hWnd, SettleMessage(), static_cast<WPARAM>(ticket), 0) &&
                       WaitUntil([ticket] { return g_settled >= ticket; }, timeoutMs);
    ::UnhookWindowsHookEx(hook);
    return taken;
}

std::vector<HWND> OwnDialogs() {
    std::vector<HWND> dialogs;
    ::EnumWindows(&CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

// The caption must not be null here, since it goes into the problem texts. If show() returns
// without opening the window, the call still lasts until the tester's wait times out.
INT_PTR DriveModal(const std::function<INT_PTR()>& show, const char* caption,
                   const std::function<void(HWND)>& script, std::string* problem, int timeoutMs) {
    std::string trouble;
    std::thread tester([&] {
        HWND window = WaitForWindow(caption, nullptr, timeoutMs);
        if (!window) {
            trouble = std::string("no window \"") + caption + "\" appeared";
            return;
        }
        script(window);
        // A script normally closes the window itself. Cancelling one that is left open lets show()
        // return, so the join below is reached.
        if (!WaitForWindowGone(window, timeoutMs)) {
            trouble = std::string("window \"") + caption + "\" was still open; cancelled";
            ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    INT_PTR result = show();
    // The tester uses this function's locals by reference, so it must end before they go. The join
    // also makes its last write to trouble visible here.
    tester.join();
    if (problem)
        *problem = trouble;
    return result;
}

HWND FindOwnWindow(const char* caption, const char* className) {
    FindRequest request = {caption, className, nullptr};
    ::EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&request));
    return request.found;
}

HWND WaitForWindow(const char* caption, const char* className, int timeoutMs) {
    HWND found = nullptr;
    // The lookup's result is kept in found on each round, so after a timeout it holds null.
    WaitUntil([&] { return (found = FindOwnWindow(caption, className)) != nullptr; }, timeoutMs);
    return found;
}

bool WaitForWindowGone(HWND hWnd, int timeoutMs) {
    // A hidden window counts as gone, as a dialog may be hidden before it is destroyed.
    return WaitUntil([&] { return !::IsWindow(hWnd) || !::IsWindowVisible(hWnd); }, timeoutMs);
}

HWND WaitForChild(HWND parent, int id, int timeoutMs) {
    ChildRequest request = {id, nullptr};
    WaitUntil(
        [&] {
            ::EnumChildWindows(parent, &MatchChild, reinterpret_cast<LPARAM>(&request));
            return request.found != nullptr;
        },
        timeoutMs);
    return request.found;
}

std::string WindowText(HWND hWnd) {
    // WM_GETTEXT reaches windows of other threads too, which the plain
    // GetWindowText does not promise for every class.
    LRESULT length = ::SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return std::string();
    // One more byte for the terminator, which WM_GETTEXT counts as part of the buffer size.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = ::SendMessageA(hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    // The announced length may be larger than the text, so the count actually copied decides. This
    // also drops the terminator.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::string ClassName(HWND hWnd) {
    // Starts out empty, so a failed call, on a dead window for example, gives an empty name.
    char name[256] = "";
    ::GetClassNameA(hWnd, name, sizeof(name));
    return name;
}

MessageBoxInfo ReadMessageBox(HWND box) {
    MessageBoxInfo info;
    info.hWnd = box;
    // A null box, as after a timeout, gives the default result with hWnd null.
    if (!box)
        return info;
    info.owner = ::GetWindow(box, GW_OWNER);
    info.caption = WindowText(box);
    ::EnumChildWindows(box, &ReadBoxChild, reinterpret_cast<LPARAM>(&info));
    return info;
}

MessageBoxInfo WaitForMessageBox(const char* caption, int timeoutMs) {
    return ReadMessageBox(WaitForWindow(caption, "#32770", timeoutMs));
}

// Posts what the button itself would report when pressed, control handle included, so neither
// focus nor mouse position matters.
void CloseMessageBox(HWND box, int buttonId) {
    HWND button = ::GetDlgItem(box, buttonId);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void ClickButton(HWND button) {
    ::PostMessageA(button, BM_CLICK, 0, 0);
}

void ClickDlgButton(HWND dialog, int id) {
    ClickButton(::GetDlgItem(dialog, id));
}

void PostCommand(HWND hWnd, int id, int code, HWND control) {
    ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

void PressKey(HWND hWnd, UINT virtualKey) {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is filled in. It is used because GetFocus only knows
    // the calling thread's focus.
    info.cbSize = sizeof(info);
    HWND target = hWnd;
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, nullptr), &info) && info.hwndFocus)
        target = info.hwndFocus;
    // The low word of lParam is the repeat count and the scan code starts at bit 16. The release
    // also sets bits 30 and 31, for a key that was down and is going up: scan code 0x3F gives
    // 0x003F0001, then 0xC03F0001.
    UINT scan = ::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    ::PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    ::PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | (3u << 30));
}

std::vector<std::vector<std::string>> ListViewRows(HWND list) {
    std::vector<std::vector<std::string>> rows;
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    // The columns are counted in the header control; a list without a header, or with an empty
    // one, is read as a single column.
    int columns = header ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    if (columns < 1)
        columns = 1;
    int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < columns; ++column) {
            char text[1024] = "";
            LVITEMA item = {};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            text[sizeof(text) - 1] = '\0';  // a longer text fills the buffer unterminated
            cells.push_back(text);
        }
        rows.push_back(cells);
    }
    return rows;
}

std::string ScreenshotFolder() {
    std::string folder;
    const char* configured = getenv("BRINDLEPOT_SCREENSHOTS");
    // A variable that is set but empty counts as not set.
    if (configured && *configured) {
        folder = configured;
        // A Unix path handed in from outside Wine lives on drive Z:.
        if (folder[0] == '/')
            folder = "Z:" + folder;
    } else {
        folder = BRINDLEPOT_DEFAULT_SCREENSHOTS;
    }
    for (char& ch : folder) {
        if (ch == '/')
            ch = '\\';
    }
    // Create each missing level.
    for (size_t i = 3; i <= folder.size(); ++i) {
        // Starting at 3 skips the drive, so the path must begin with one. Z:\out\png creates
        // Z:\out at 6 and the whole path at 10. A level that exists already makes the call fail,
        // which is ignored.
        if (i == folder.size() || folder[i] == '\\')
            ::CreateDirectoryA(folder.substr(0, i).c_str(), nullptr);
    }
    return folder;
}

namespace {

// PNG stores its numbers with the highest byte first: 300 becomes 00 00 01 2C.
void PutBigEndian(std::vector<unsigned char>& out, uLong value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    PutBigEndian(out, static_cast<uLong>(data.size()));
    // The checksum covers the type and the data but not the length before them, so its start is
    // noted here. An empty chunk still has the four type bytes to sum.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, &out[start], static_cast<uInt>(out.size() - start));
    PutBigEndian(out, crc);
}

}  // namespace

bool WritePng(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
    // The size must match exactly, because the row pointers below rely on it. The cast widens the
    // product before it can overflow an int.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3)
        return false;
    // Each row starts with filter type 0 (none).
    std::vector<unsigned char> raw;
    // One filter byte and three bytes a pixel for each row: 10 by 10 pixels take 310 bytes.
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const unsigned char* row = &rgb[static_cast<size_t>(y) * width * 3];
        raw.insert(raw.end(), row, row + width * 3);
    }
    // The worst-case size goes in, and compress2 replaces it with the size used, to which the
    // buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<uLong>(width));
    PutBigEndian(header, static_cast<uLong>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, as buffered data may reach the disk only then.
    return fclose(file) == 0 && written;
}

std::string SaveScreenshot(HWND hWnd, const char* name) {
    RECT rc;
    if (!::IsWindow(hWnd) || !::GetWindowRect(hWnd, &rc))
        return std::string();
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return std::string();

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // Rows of 32-bit pixels need no padding, so the bits can be read below as one run of width *
    // height pixels.
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The former bitmap is selected back later, since a bitmap cannot be deleted while a device
    // context holds it.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // Wine keeps what a window has drawn (frame and children included) in
    // the window's own surface, which its device context reads back whatever
    // lies on top of it on the screen. (Wine draws the frame itself when its
    // windows are unmanaged, as cmake/wine-run sets up the prefix.)
    HDC window = ::GetWindowDC(hWnd);
    ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, window);
    ::GdiFlush();

    // GDI may batch its drawing, so the bits are read only after the flush above.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    const unsigned char* pixel = static_cast<const unsigned char*>(bits);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        // The bitmap holds blue, green, red and an unused byte, while PNG wants red first: pixel 1
        // goes from bytes 4 to 6 into 3 to 5, reversed.
        rgb[i * 3 + 0] = pixel[i * 4 + 2];
        rgb[i * 3 + 1] = pixel[i * 4 + 1];
        rgb[i * 3 + 2] = pixel[i * 4 + 0];
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);

    std::string path = ScreenshotFolder() + "\\" + name + ".png";
    return WritePng(path.c_str(), width, height, rgb) ? path : std::string();
}

}  // namespace driver
