// The hyperlink label on a real window: what attaching does to the label,
// fitting to its text, its colours in each state as drawn, and what a click
// opens or reports (the shell and WinExec are watched, the ".htm" command
// comes from a registry key of the test's own).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <atomic>

#include "afx.h"
#include "hyper_link.h"
#include "link_calls.h"
#include "test_driver.h"

namespace {

const char kUrl[] = "https://www.kelvora.example/tonecutter/";

// What the watched calls were asked and what they answer.
struct Calls {
    int shellCount = 0;
    std::string shellVerb, shellFile;
    int shellShow = -1;
    INT_PTR shellResult = 42;
    int execCount = 0;
    std::string execLine;
    UINT execResult = 33;
} g_calls;

HINSTANCE WINAPI FakeShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
    ++g_calls.shellCount;
    g_calls.shellVerb = verb ? verb : "(null)";
    g_calls.shellFile = file ? file : "(null)";
    g_calls.shellShow = show;
    return reinterpret_cast<HINSTANCE>(g_calls.shellResult);
}

UINT WINAPI FakeWinExec(LPCSTR line, UINT) {
    ++g_calls.execCount;
    g_calls.execLine = line;
    return g_calls.execResult;
}

// Clicks the label and answers the box that the click shows, returning its
// text. Since the box is modal inside the click, a box that the click did
// not show cannot appear after it; the watcher only runs during the click.
// Every box must carry the application's name and the exclamation icon.
std::string ClickAndAnswer(HWND label) {
    std::atomic<bool> done(false);
    std::string boxText;
    std::thread watcher([&] {
        while (!done) {
            driver::MessageBoxInfo box = driver::WaitForMessageBox("Brindlepot 1.2", 100);
            if (box.hWnd) {
                boxText = box.text;
                EXPECT_TRUE(box.hasIcon);
                driver::CloseMessageBox(box.hWnd);
                return;
            }
        }
    });
    SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    done = true;
    watcher.join();
    return boxText;
}

COLORREF ColourAsAsked(HWND parent, HWND label, int* bkMode = NULL, HBRUSH* brush = NULL) {
    HDC dc = CreateCompatibleDC(NULL);
    LRESULT result = SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    COLORREF colour = GetTextColor(dc);
    if (bkMode) *bkMode = GetBkMode(dc);
    if (brush) *brush = reinterpret_cast<HBRUSH>(result);
    DeleteDC(dc);
    return colour;
}

int PixelsOf(HWND label, COLORREF colour) {
    RECT rect;
    GetClientRect(label, &rect);
    HDC dc = GetDC(label);
    int count = 0;
    for (int y = 0; y < rect.bottom; ++y)
        for (int x = 0; x < rect.right; ++x)
            if (GetPixel(dc, x, y) == colour) ++count;
    ReleaseDC(label, dc);
    return count;
}

// A visible window with labels in the dialogs' font. It is a framework
// window, so the labels' notifications are offered back to their links. One
// host serves every test: closing a top-level window is slow under Wine
// without a window manager.
class LinkHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "BrindlepotLinkHost";
        RegisterClassA(&wc);
        HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Link host", WS_POPUP | WS_VISIBLE, 20, 20, 640, 400,
                                    NULL, NULL, wc.hInstance, NULL);
        s_host = new CWnd;
        s_host->SubclassWindow(hwnd);
        HDC dc = GetDC(NULL);
        s_font = CreateFontA(-MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        ReleaseDC(NULL, dc);
    }

    static void TearDownTestSuite() {
        DestroyWindow(s_host->m_hWnd);
        delete s_host;
        DeleteObject(s_font);
    }

    void SetUp() override {
        ASSERT_TRUE(IsWindow(host.m_hWnd));
        g_calls = Calls();
        g_linkCalls.pfnShellExecute = FakeShellExecute;
        g_linkCalls.pfnWinExec = FakeWinExec;
        char key[64];
        wsprintfA(key, "Software\\Brindlepot Tests\\classes-%lu", GetCurrentProcessId());
        keyName = key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &classes, NULL));
        g_linkCalls.hClassesRoot = classes;
    }

    void TearDown() override {
        g_linkCalls = LinkCalls{ShellExecuteA, WinExec, HKEY_CLASSES_ROOT};
        if (classes) RegCloseKey(classes);
        RegDeleteTreeA(HKEY_CURRENT_USER, keyName.c_str());
        for (HWND child = GetWindow(host.m_hWnd, GW_CHILD); child; child = GetWindow(host.m_hWnd, GW_CHILD))
            DestroyWindow(child);
    }

    HWND AddLabel(const char* text, DWORD style, int x, int y, int width, int height) {
        HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                     host.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + labels++)),
                                     GetModuleHandleA(NULL), NULL);
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return label;
    }

    void Register(const char* key, const char* value) {
        RegSetValueA(classes, key, REG_SZ, value, static_cast<DWORD>(strlen(value)));
    }

    RECT RectInHost(HWND label) {
        RECT rect;
        GetWindowRect(label, &rect);
        MapWindowPoints(NULL, host.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    SIZE TextExtent(CHyperLink& link) {
        CString text;
        link.GetWindowText(text);
        HDC dc = GetDC(link.m_hWnd);
        HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(link.m_Font));
        SIZE extent;
        GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
        SelectObject(dc, old);
        ReleaseDC(link.m_hWnd, dc);
        return extent;
    }

    static CWnd* s_host;
    static HFONT s_font;
    CWnd& host = *s_host;
    HFONT font = s_font;
    HKEY classes = NULL;
    std::string keyName;
    int labels = 0;
};

TEST_F(LinkHostTest, AttachingTakesTheTextAsTargetAndSetsUpTheLabel) {
    HWND label = AddLabel(kUrl, SS_LEFT, 10, 10, 300, 20);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(label));

    EXPECT_STREQ(kUrl, link.m_strURL);
    EXPECT_EQ(kUrl, driver::WindowText(label));
    EXPECT_TRUE(GetWindowLongA(label, GWL_STYLE) & SS_NOTIFY);

    LOGFONTA lf;
    HFONT linkFont = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
    ASSERT_EQ(static_cast<HFONT>(link.m_Font), linkFont);
    ASSERT_TRUE(GetObjectA(linkFont, sizeof lf, &lf));
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_STREQ("MS Sans Serif", lf.lfFaceName);

    // A hand, whether or not the old help viewer still carries one.
    ASSERT_TRUE(link.m_hLinkCursor);
    EXPECT_TRUE(SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(link.m_hLinkCursor, GetCursor());

    // One tool: the label's client area, with the target as its text.
    HWND tip = link.m_ToolTip.m_hWnd;
    ASSERT_TRUE(tip);
    ASSERT_EQ(1, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
    char text[256] = "";
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszText = text;
    ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(kUrl, text);
    EXPECT_EQ(label, info.hwnd);
    EXPECT_EQ(1u, info.uId);
    RECT client;
    GetClientRect(label, &client);
    EXPECT_TRUE(EqualRect(&client, &info.rect));
}

TEST_F(LinkHostTest, AnEmptyLabelShowsAPresetTarget) {
    HWND label = AddLabel("", SS_LEFT, 10, 10, 300, 20);
    CHyperLink link;
    link.m_strURL = kUrl;
    link.SubclassWindow(label);
    EXPECT_EQ(kUrl, driver::WindowText(label));
}

// Each label starts at (40, 30) and is `extra` pixels wider (or taller) than
// its text; the table gives where its left (top) edge ends and how much wider
// (taller) than the text it ends.
TEST_F(LinkHostTest, FitsToItsText) {
    struct Case {
        DWORD style;
        int extraWidth, extraHeight;
        int leftShift, widthOverText;
        int topShift, heightOverText;
    } const cases[] = {
        {SS_LEFT, 150, 7, 0, 0, 0, 0},
        {SS_LEFT, -20, -5, 0, 0, 0, 0},
        {SS_RIGHT, 150, 7, 150, 0, 0, 0},
        {SS_CENTER, 49, 7, 24, 1, 0, 0},   // odd difference: one pixel more than the text
        {SS_CENTER, 48, 7, 24, 0, 0, 0},
        {SS_CENTER, -7, 7, -3, -1, 0, 0},  // narrower than its text: widened, truncated toward zero
        {SS_LEFT | SS_CENTERIMAGE, 150, 7, 0, 0, 3, 1},
        {SS_LEFT | SS_CENTERIMAGE, 150, -5, 0, 0, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " extra " << c.extraWidth << "x" << c.extraHeight);
        // Measure the text in the link font first, with a label of the same text.
        HWND probe = AddLabel(kUrl, SS_LEFT, 0, 0, 10, 10);
        CHyperLink measured;
        measured.m_bAdjustToFit = FALSE;
        measured.SubclassWindow(probe);
        SIZE text = TextExtent(measured);
        ASSERT_GT(text.cx, 0);

        HWND label = AddLabel(kUrl, c.style, 40, 30, text.cx + c.extraWidth, text.cy + c.extraHeight);
        CHyperLink link;
        link.SubclassWindow(label);
        RECT rect = RectInHost(label);
        EXPECT_EQ(40 + c.leftShift, rect.left);
        EXPECT_EQ(text.cx + c.widthOverText, rect.right - rect.left);
        EXPECT_EQ(30 + c.topShift, rect.top);
        EXPECT_EQ(text.cy + c.heightOverText, rect.bottom - rect.top);
        DestroyWindow(label);
        DestroyWindow(probe);
    }
}

TEST_F(LinkHostTest, DrawsLinkHoverAndVisitedColours) {
    HWND label = AddLabel(kUrl, SS_LEFT, 10, 10, 300, 20);
    CHyperLink link;
    link.SubclassWindow(label);
    const COLORREF linkColour = RGB(0, 0, 238), visited = RGB(85, 26, 139), hover = GetSysColor(COLOR_HIGHLIGHT);
    ASSERT_NE(hover, linkColour);
    ASSERT_NE(hover, visited);
    UpdateWindow(host.m_hWnd);

    int mode = 0;
    HBRUSH brush = NULL;
    EXPECT_EQ(linkColour, ColourAsAsked(host.m_hWnd, label, &mode, &brush));
    EXPECT_EQ(TRANSPARENT, mode);
    EXPECT_EQ(GetStockObject(NULL_BRUSH), brush);
    EXPECT_GT(PixelsOf(label, linkColour), 0);

    // Onto the link: hover colour at once, and the link holds the mouse.
    SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(label, GetCapture());
    EXPECT_EQ(hover, ColourAsAsked(host.m_hWnd, label));
    EXPECT_GT(PixelsOf(label, hover), 0);
    EXPECT_EQ(0, PixelsOf(label, linkColour));

    // A successful open while hovering: the hover colour still wins.
    EXPECT_EQ("", ClickAndAnswer(label));
    EXPECT_EQ(hover, ColourAsAsked(host.m_hWnd, label));

    // Off the link: visited colour, capture released.
    SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
    EXPECT_NE(label, GetCapture());
    EXPECT_EQ(visited, ColourAsAsked(host.m_hWnd, label));
    EXPECT_GT(PixelsOf(label, visited), 0);
    EXPECT_EQ(0, PixelsOf(label, hover));

    // A failed open turns it back to the link colour.
    g_calls.shellResult = SE_ERR_NOASSOC;
    EXPECT_NE("", ClickAndAnswer(label));
    EXPECT_EQ(linkColour, ColourAsAsked(host.m_hWnd, label));
    RedrawWindow(label, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    EXPECT_GT(PixelsOf(label, linkColour), 0);
    EXPECT_EQ(0, PixelsOf(label, visited));
}

// A click asks the shell first, then the ".htm" command of the classes root;
// each failure shows one box whose text names the reason.
TEST_F(LinkHostTest, AClickOpensTheTargetOrReportsWhy) {
    struct Case {
        const char* name;
        INT_PTR shellResult;
        const char* htmType;      // NULL: no ".htm" key
        const char* command;      // NULL: no open command
        UINT execResult;
        const char* expectedLine; // NULL: WinExec not called
        const char* expectedBox;  // "": no box
    } const cases[] = {
        {"shell opens it", 42, "webpage", "browser.exe", 33, NULL, ""},
        {"no .htm key reports the shell's 26", SE_ERR_SHARE, NULL, NULL, 33, NULL,
         "Unable to open hyperlink:\n\nA sharing violation occurred. "},
        {"an unknown code", 4, NULL, NULL, 33, NULL, "Unable to open hyperlink:\n\nUnknown Error (4) occurred."},
        {"no open command reports the shell's result", SE_ERR_NOASSOC, "webpage", NULL, 33, NULL,
         "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension."},
        {"quoted placeholder", SE_ERR_NOASSOC, "webpage", "\"C:\\Web\\browser.exe\" -nohome \"%1\"", 33,
         "\"C:\\Web\\browser.exe\" -nohome  https://www.kelvora.example/tonecutter/", ""},
        {"no placeholder", SE_ERR_NOASSOC, "webpage", "C:\\Web\\browser.exe", 33,
         "C:\\Web\\browser.exe https://www.kelvora.example/tonecutter/", ""},
        {"bare placeholder", SE_ERR_NOASSOC, "webpage", "browser.exe %1 -new", 33,
         "browser.exe  https://www.kelvora.example/tonecutter/", ""},
        {"the command fails to start", SE_ERR_NOASSOC, "webpage", "browser.exe \"%1\"", ERROR_FILE_NOT_FOUND,
         "browser.exe  https://www.kelvora.example/tonecutter/",
         "Unable to open hyperlink:\n\nThe specified file was not found."},
        {"WinExec out of resources", SE_ERR_NOASSOC, "webpage", "browser.exe", 0,
         "browser.exe https://www.kelvora.example/tonecutter/",
         "Unable to open hyperlink:\n\nThe operating system is out\nof memory or resources."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeA(classes, NULL);
        if (c.htmType) Register(".htm", c.htmType);
        if (c.command) Register((std::string(c.htmType) + "\\shell\\open\\command").c_str(), c.command);
        g_calls = Calls();
        g_calls.shellResult = c.shellResult;
        g_calls.execResult = c.execResult;

        HWND label = AddLabel(kUrl, SS_LEFT, 10, 10, 300, 20);
        CHyperLink link;
        link.SubclassWindow(label);
        EXPECT_EQ(c.expectedBox, ClickAndAnswer(label));

        EXPECT_EQ(1, g_calls.shellCount);
        EXPECT_EQ("open", g_calls.shellVerb);
        EXPECT_EQ(kUrl, g_calls.shellFile);
        EXPECT_EQ(SW_SHOW, g_calls.shellShow);
        EXPECT_EQ(c.expectedLine ? 1 : 0, g_calls.execCount);
        if (c.expectedLine) {
            EXPECT_EQ(c.expectedLine, g_calls.execLine);
        }
        EXPECT_EQ(*c.expectedBox == '\0', link.m_bVisited);
        DestroyWindow(label);
    }
}

// A command line that would pass 520 characters (a long registered command,
// a long target) is not run cut short; the shell's own failure is reported.
TEST_F(LinkHostTest, ACommandLineThatDoesNotFitIsNotRun) {
    std::string longUrl = "https://www.kelvora.example/" + std::string(300, 'a');
    Register(".htm", "webpage");
    Register("webpage\\shell\\open\\command", ("C:\\" + std::string(200, 'b') + "\\browser.exe \"%1\"").c_str());
    g_calls.shellResult = SE_ERR_NOASSOC;
    HWND label = AddLabel(longUrl.c_str(), SS_LEFT, 10, 10, 300, 20);
    CHyperLink link;
    link.SubclassWindow(label);
    EXPECT_EQ("Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.",
              ClickAndAnswer(label));
    EXPECT_EQ(0, g_calls.execCount);
}

CWnd* LinkHostTest::s_host;
HFONT LinkHostTest::s_font;

}  // namespace

// The application name is the caption of the framework's message boxes.
int main(int argc, char** argv) {
    CWinApp app("Brindlepot 1.2");
    InitCommonControls();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
