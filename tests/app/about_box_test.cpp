// The About box run modally on this thread and driven from another: its
// links fitted at their places, unvisited each time it opens, Enter and Esc,
// and the e-mail label that stays silent when no mail program is set up.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "about_dlg.h"
#include "afx.h"
#include "link_calls.h"
#include "maker.h"
#include "resource.h"
#include "test_driver.h"
#include "window_steps.h"

namespace {

const char kCaption[] = "Brindlepot  1.1";
const COLORREF kLinkColour = RGB(0, 0, 238), kVisitedColour = RGB(85, 26, 139);

struct LinkPlace {
    int id;
    const char* url;
} const kLinks[] = {
    {IDC_ABOUT_HOMEPAGE_LINK, MAKER_HOME_URL}, {IDC_ABOUT_PRODUCT1_LINK, PRODUCT1_URL},
    {IDC_ABOUT_PRODUCT2_LINK, PRODUCT2_URL},   {IDC_ABOUT_PRODUCT3_LINK, PRODUCT3_URL},
    {IDC_ABOUT_PRODUCT4_LINK, PRODUCT4_URL},
};

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Where the system's dialog manager puts a control of the About box's
// template, in the dialog's client coordinates, when no code of ours runs.
RECT TemplatePlace(int id) {
    RECT rect = {};
    HWND plain = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_ABOUTBOX), NULL, PlainDialogProc, 0);
    if (!plain) return rect;
    GetWindowRect(GetDlgItem(plain, id), &rect);
    MapWindowPoints(NULL, plain, reinterpret_cast<POINT*>(&rect), 2);
    DestroyWindow(plain);
    return rect;
}

std::atomic<int> g_shellCount(0);
std::string g_shellVerb, g_shellFile;
int g_shellShow;
INT_PTR g_shellResult = 42;

HINSTANCE WINAPI FakeShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
    g_shellVerb = verb ? verb : "(null)";
    g_shellFile = file ? file : "(null)";
    g_shellShow = show;
    ++g_shellCount;
    return reinterpret_cast<HINSTANCE>(g_shellResult);
}

class AboutBoxTest : public ::testing::Test {
protected:
    // The pointer starts in the screen's corner, away from the box: a link
    // under it would take its hover colour, as one test leaves it.
    void SetUp() override {
        g_linkCalls.pfnShellExecute = FakeShellExecute;
        g_shellCount = 0;
        g_shellResult = 42;
        ASSERT_TRUE(MovePointer({0, 0}));
    }

    // A display server reports the move a little after the call returns.
    static bool MovePointer(POINT to) {
        SetCursorPos(to.x, to.y);
        return driver::WaitUntil([to] {
            POINT at = {};
            return GetCursorPos(&at) && at.x == to.x && at.y == to.y;
        }, 5000);
    }
    void TearDown() override { g_linkCalls.pfnShellExecute = ShellExecuteA; }

    // Runs the box here while steps drive it from another thread; a box
    // that steps leave open fails the test.
    INT_PTR Run(const std::function<void(HWND)>& steps) {
        std::string problem;
        INT_PTR result = driver::DriveModal([] { return CAboutDlg().DoModal(); }, kCaption, steps, &problem);
        EXPECT_EQ("", problem);
        return result;
    }

    static COLORREF LinkColour(HWND box, int id) {
        HDC dc = CreateCompatibleDC(NULL);
        SendMessageA(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
        COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    }

    static void WaitForShellCalls(int count) {
        driver::WaitUntil([count] { return g_shellCount >= count; }, 5000);
    }
};

TEST_F(AboutBoxTest, LinksEndAsLargeAsTheirTextsAtTheirPlaces) {
    INT_PTR result = Run([](HWND box) {
        for (const LinkPlace& link : kLinks) {
            SCOPED_TRACE(link.url);
            HWND label = GetDlgItem(box, link.id);
            ASSERT_TRUE(label);
            EXPECT_EQ(link.url, driver::WindowText(label));

            const RECT place = TemplatePlace(link.id);
            RECT rect;
            GetWindowRect(label, &rect);
            MapWindowPoints(NULL, box, reinterpret_cast<POINT*>(&rect), 2);
            EXPECT_EQ(place.left, rect.left);
            EXPECT_EQ(place.top, rect.top);

            HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
            LOGFONTA lf;
            GetObjectA(font, sizeof lf, &lf);
            EXPECT_TRUE(lf.lfUnderline);
            HDC dc = GetDC(label);
            HGDIOBJ old = SelectObject(dc, font);
            SIZE text;
            GetTextExtentPoint32A(dc, link.url, lstrlenA(link.url), &text);
            SelectObject(dc, old);
            ReleaseDC(label, dc);
            EXPECT_EQ(text.cx, rect.right - rect.left);
            EXPECT_EQ(text.cy, rect.bottom - rect.top);
            EXPECT_EQ(kLinkColour, LinkColour(box, link.id));
        }

        // The e-mail address is a plain label: the box's own font, its template size.
        HWND email = GetDlgItem(box, IDC_ABOUT_EMAIL);
        EXPECT_EQ(MAKER_SUPPORT_EMAIL, driver::WindowText(email));
        EXPECT_EQ(SendMessageA(box, WM_GETFONT, 0, 0), SendMessageA(email, WM_GETFONT, 0, 0));
        const RECT place = TemplatePlace(IDC_ABOUT_EMAIL);
        RECT rect;
        GetWindowRect(email, &rect);
        MapWindowPoints(NULL, box, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(place.left, rect.left);
        EXPECT_EQ(place.top, rect.top);
        EXPECT_EQ(place.right, rect.right);
        EXPECT_EQ(place.bottom, rect.bottom);
        EXPECT_NE("", SaveScreenshotWhenPainted(box, "about_box"));
        driver::PressKey(box, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(AboutBoxTest, LinksStartUnvisitedEachTimeItOpens) {
    INT_PTR first = Run([](HWND box) {
        for (const LinkPlace& link : kLinks) ClickLabel(GetDlgItem(box, link.id));
        WaitForShellCalls(5);
        EXPECT_EQ(5, g_shellCount);
        for (const LinkPlace& link : kLinks) EXPECT_EQ(kVisitedColour, LinkColour(box, link.id)) << link.url;
        driver::PressKey(box, VK_RETURN);
    });
    EXPECT_EQ(IDOK, first);

    INT_PTR second = Run([](HWND box) {
        for (const LinkPlace& link : kLinks) EXPECT_EQ(kLinkColour, LinkColour(box, link.id)) << link.url;
        driver::PressKey(box, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, second);
}

TEST_F(AboutBoxTest, TheEmailLabelIsSilentWhenNoMailProgramOpens) {
    g_shellResult = SE_ERR_NOASSOC;
    INT_PTR result = Run([](HWND box) {
        ClickLabel(GetDlgItem(box, IDC_ABOUT_EMAIL));
        WaitForShellCalls(1);
        EXPECT_EQ(1, g_shellCount);
        EXPECT_EQ("open", g_shellVerb);
        EXPECT_EQ(MAKER_SUPPORT_MAILTO, g_shellFile);
        EXPECT_EQ(SW_SHOWNORMAL, g_shellShow);
        // The click has been handled: a box it opened would exist by now.
        ASSERT_TRUE(driver::Settle(box));
        EXPECT_TRUE(IsWindow(box));
        EXPECT_EQ(std::vector<HWND>{box}, driver::OwnDialogs()) << "a box besides the About box";
        EXPECT_EQ(1, VisibleWindowCount(GetCurrentProcessId())) << "something besides the box was shown";
        driver::PressKey(box, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
}

// The tooltip sees the mouse only through the links' PreTranslateMessage in
// the box's message loop; resting the pointer on a link shows its target.
TEST_F(AboutBoxTest, ALinkShowsItsTargetInATooltip) {
    CAboutDlg dlg;
    std::string problem;
    driver::DriveModal([&] { return dlg.DoModal(); }, kCaption, [&](HWND box) {
        HWND label = GetDlgItem(box, IDC_ABOUT_PRODUCT2_LINK);
        RECT rect;
        GetClientRect(label, &rect);
        POINT middle = {rect.right / 2, rect.bottom / 2};
        POINT onScreen = middle;
        ClientToScreen(label, &onScreen);
        // The tooltip asks where the pointer is before it shows.
        EXPECT_TRUE(MovePointer(onScreen) && WindowFromPoint(onScreen) == label) << "the pointer is not on the link";
        PostMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(middle.x, middle.y));

        HWND tip = dlg.m_linkProduct2.m_ToolTip.m_hWnd;
        EXPECT_TRUE(driver::WaitUntil([tip] { return IsWindowVisible(tip) != FALSE; }, 5000));
        char text[256] = "";
        TOOLINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszText = text;
        EXPECT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
        EXPECT_STREQ(PRODUCT2_URL, text);
        driver::PressKey(box, VK_ESCAPE);
    }, &problem);
    EXPECT_EQ("", problem);
}

}  // namespace

int main(int argc, char** argv) {
    CWinApp app("Brindlepot 1.2");
    InitCommonControls();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
