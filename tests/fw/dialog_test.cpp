// The dialog machinery with a real dialog under Wine: commands, notifications
// and user messages reach their handlers, a child's notifications and colours
// reach the child first, PreTranslateMessage sees messages in the modal loop
// before the dialog's keyboard handling, and Enter and Esc end the dialog.
#include <gtest/gtest.h>

#include "routing_dlg.h"
#include "test_driver.h"

namespace {

const char kCaption[] = "Routing test";

void PostClick(HWND control) {
    ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

GUITHREADINFO GuiOf(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
    return info;
}

HWND FocusOf(HWND window) {
    return GuiOf(window).hwndFocus;
}

INT_PTR Drive(CDialog& dlg, const std::function<void(HWND)>& script) {
    std::string problem;
    INT_PTR result = driver::DriveModal([&] { return dlg.DoModal(); }, kCaption, script, &problem);
    EXPECT_EQ("", problem);
    return result;
}

}  // namespace

TEST(Dialog, RoutesCommandsNotificationsAndMessagesToTheirHandlers) {
    EventLog log;
    CRoutingDlg dlg(log);
    INT_PTR result = Drive(dlg, [&](HWND hDlg) {
        driver::ClickDlgButton(hDlg, IDC_PUSH);
        EXPECT_TRUE(log.WaitFor("push"));

        // A user message, sent from another thread as the engine's progress is.
        EXPECT_EQ(74, ::SendMessageA(hDlg, WM_TEST_PROGRESS, 0, 37));
        EXPECT_EQ(1, log.Count("progress:37"));

        // WM_NOTIFY goes by code and control ID.
        NMHDR notify = {::GetDlgItem(hDlg, IDC_LIST), IDC_LIST, static_cast<UINT>(NM_RCLICK)};
        ::SendMessageA(hDlg, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&notify));
        NMHDR otherId = {::GetDlgItem(hDlg, IDC_EDIT), IDC_EDIT, static_cast<UINT>(NM_RCLICK)};
        ::SendMessageA(hDlg, WM_NOTIFY, IDC_EDIT, reinterpret_cast<LPARAM>(&otherId));
        NMHDR otherCode = {::GetDlgItem(hDlg, IDC_LIST), IDC_LIST, static_cast<UINT>(NM_CLICK)};
        ::SendMessageA(hDlg, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&otherCode));
        EXPECT_EQ(1, log.Count("rclick:1004"));
        EXPECT_EQ(0, log.Count("rclick:1005"));

        // A menu command and an accelerator (no control, codes 0 and 1);
        // a control's code 1 (a static's double click) is not a command.
        driver::PostCommand(hDlg, ID_MENU_ADD);
        driver::PostCommand(hDlg, ID_MENU_ADD, 1);
        driver::PostCommand(hDlg, ID_MENU_ADD, STN_DBLCLK, ::GetDlgItem(hDlg, IDC_PLAIN));
        driver::PostCommand(hDlg, IDC_PUSH);
        EXPECT_TRUE(log.WaitFor("push", 2));
        EXPECT_EQ(2, log.Count("menu"));

        // A system command reaches the handler, which passes it on; 16 is
        // not a system command, so the dialog stays.
        ::PostMessageA(hDlg, WM_SYSCOMMAND, 16, 0);
        EXPECT_TRUE(log.WaitFor("sys:16"));
        EXPECT_TRUE(::IsWindowVisible(hDlg));

        driver::SaveScreenshot(hDlg, "fw_routing_dialog");

        // The default handling of SC_CLOSE (through Default) closes the dialog.
        ::PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, log.Count("sys:" + std::to_string(SC_CLOSE)));

    // The window is gone and no object points at it any more.
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_link.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_list.m_hWnd);
    // Subclassed once, by the DDX pass of OnInitDialog.
    EXPECT_EQ(1, dlg.m_link.m_nPreSubclass);
}

TEST(Dialog, ReflectsNotificationsAndColoursToTheChildFirst) {
    EventLog log;
    CRoutingDlg dlg(log);
    Drive(dlg, [&](HWND hDlg) {
        HWND link = ::GetDlgItem(hDlg, IDC_LINK);
        HWND plain = ::GetDlgItem(hDlg, IDC_PLAIN);

        // A real click on the subclassed label: its own handler runs, the
        // parent's entry for the same control does not.
        PostClick(link);
        EXPECT_TRUE(log.WaitFor("link:clicked"));
        // A plain label without an object of its own reaches the parent.
        PostClick(plain);
        EXPECT_TRUE(log.WaitFor("parent:plain"));
        EXPECT_EQ(0, log.Count("parent:link"));
        EXPECT_EQ(1, log.Count("link:clicked"));

        // Colours: the child's brush and text colour for its own
        // WM_CTLCOLORSTATIC; the dialog's default for the other label.
        HDC dc = ::CreateCompatibleDC(nullptr);
        LRESULT brush = ::SendMessageA(hDlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(link));
        EXPECT_EQ(reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)), brush);
        EXPECT_EQ(kLinkColour, ::GetTextColor(dc));
        EXPECT_EQ(TRANSPARENT, ::GetBkMode(dc));
        ::SetTextColor(dc, RGB(1, 2, 3));
        LRESULT plainBrush = ::SendMessageA(hDlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(plain));
        EXPECT_NE(brush, plainBrush);
        EXPECT_NE(kLinkColour, ::GetTextColor(dc));
        ::DeleteDC(dc);

        driver::PressKey(hDlg, VK_ESCAPE);
    });
}

TEST(Dialog, PreTranslateMessageRunsForTheControlThenItsParentsBeforeDispatch) {
    EventLog log;
    CRoutingDlg dlg(log);
    INT_PTR result = Drive(dlg, [&](HWND hDlg) {
        HWND link = ::GetDlgItem(hDlg, IDC_LINK);
        ::PostMessageA(link, WM_KEYDOWN, VK_F5, 1);
        ASSERT_TRUE(log.WaitFor("link:wp:F5"));
        int control = log.IndexOf("link:pt:F5");
        int dialog = log.IndexOf("dlg:pt:F5");
        int window = log.IndexOf("link:wp:F5");
        EXPECT_LE(0, control);
        EXPECT_LT(control, dialog);
        EXPECT_LT(dialog, window);

        // A message the control takes in PreTranslateMessage goes no further;
        // F5 behind it shows that the loop has moved past it.
        ::PostMessageA(link, WM_KEYDOWN, VK_F6, 1);
        ::PostMessageA(link, WM_KEYDOWN, VK_F5, 1);
        ASSERT_TRUE(log.WaitFor("link:wp:F5", 2));
        EXPECT_EQ(1, log.Count("link:pt:F6"));
        EXPECT_EQ(0, log.Count("dlg:pt:F6"));
        EXPECT_EQ(0, log.Count("link:wp:F6"));

        // Mouse messages pass the same way (the link's tooltip needs them).
        PostClick(link);
        EXPECT_TRUE(log.WaitFor("link:clicked"));
        EXPECT_LT(log.IndexOf("link:pt:lbutton"), log.IndexOf("link:clicked"));

        driver::PressKey(hDlg, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0, log.Count("ddx:save"));
}

TEST(Dialog, EnterIsOkUnlessAPushButtonHasTheFocus) {
    EventLog log;
    CRoutingDlg dlg(log);
    INT_PTR result = Drive(dlg, [&](HWND hDlg) {
        // OnInitDialog returned TRUE: the first tab stop has the focus. A
        // push button that the focus moves to (as with Tab) takes Enter.
        // Keys go to the active window: the dialog is activated once shown,
        // and its activation sets the focus again.
        HWND push = ::GetDlgItem(hDlg, IDC_PUSH);
        EXPECT_TRUE(driver::WaitUntil([&] { return GuiOf(hDlg).hwndActive == hDlg; }));
        EXPECT_TRUE(driver::WaitUntil([&] { return FocusOf(hDlg) == push; }));
        ::PostMessageA(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(push), TRUE);
        driver::PressKey(hDlg, VK_RETURN);
        EXPECT_TRUE(log.WaitFor("push"));
        EXPECT_TRUE(::IsWindowVisible(hDlg));

        HWND edit = ::GetDlgItem(hDlg, IDC_EDIT);
        ::PostMessageA(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
        EXPECT_TRUE(driver::WaitUntil([&] { return FocusOf(hDlg) == edit; }));
        driver::PressKey(hDlg, VK_RETURN);
    });
    EXPECT_EQ(IDOK, result);
    // OnOK saved the data before ending.
    EXPECT_EQ(1, log.Count("ddx:save"));
}

// The list-control shims against the real list view, as the file list uses
// them; the test driver reads the rows back independently.
TEST(Dialog, ListControlShimsFillReadSelectAndDeleteRows) {
    EventLog log;
    CRoutingDlg dlg(log);
    Drive(dlg, [&](HWND hDlg) {
        CListCtrl& list = dlg.m_list;
        DWORD before = list.GetExtendedStyle();
        list.SetExtendedStyle(before | LVS_EX_FULLROWSELECT);
        EXPECT_EQ(before | LVS_EX_FULLROWSELECT, list.GetExtendedStyle());

        const char* headings[] = {"No", "File", "Path"};
        const int widths[] = {30, 100, 150};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i, list.InsertColumn(i, headings[i], LVCFMT_LEFT, widths[i]));
        EXPECT_EQ(3, list.GetColumnCount());
        EXPECT_EQ(100, list.GetColumnWidth(1));

        const std::string longPath = "C:\\" + std::string(300, 'd') + "\\a.swf";
        const std::vector<std::vector<std::string>> rows = {
            {"1", "a.swf", longPath}, {"2", "b.swf", "C:\\b.swf"}, {"4", "c.swf", "C:\\c.swf"}};
        for (size_t r = 0; r < rows.size(); ++r) {
            // An index past the end appends, as the file list relies on.
            int item = list.InsertItem(static_cast<int>(r) + 5, rows[r][0].c_str());
            EXPECT_EQ(static_cast<int>(r), item);
            for (int sub = 1; sub < 3; ++sub)
                EXPECT_TRUE(list.SetItemText(item, sub, rows[r][sub].c_str()));
        }
        EXPECT_EQ(3, list.GetItemCount());
        EXPECT_EQ(rows, driver::ListViewRows(list.m_hWnd));
        EXPECT_EQ(longPath, static_cast<const char*>(list.GetItemText(0, 2)));
        // A text longer than the buffer comes back cut and terminated (the
        // list view itself may fill the whole buffer without a terminator).
        char cut[6];
        EXPECT_EQ(5, list.GetItemText(1, 2, cut, sizeof(cut)));
        EXPECT_STREQ("C:\\b.", cut);

        EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED));
        EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED),
                  list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED));
        EXPECT_TRUE(list.DeleteItem(1));
        EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
        EXPECT_EQ("c.swf", static_cast<std::string>(list.GetItemText(1, 1)));
        EXPECT_TRUE(list.DeleteAllItems());
        EXPECT_EQ(0, list.GetItemCount());

        driver::PressKey(hDlg, VK_ESCAPE);
    });
}
