// The main window itself: how it opens, its system menu and About box, the
// output folder box and "...", Help, the maker's links, and closing.
#include <gtest/gtest.h>

#include "link_calls.h"
#include "maker.h"
#include "resource.h"
#include "test_driver.h"
#include "ui_test.h"

#include <mutex>

using namespace uitest;

namespace {

std::string ProgramFolderSlashed()
{
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of('\\') + 1);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndFocus;
}

void LeftClickControl(HWND window, int id)
{
    HWND control = ::GetDlgItem(window, id);
    RECT rc;
    ::GetClientRect(control, &rc);
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(control, &pt);
    // The pointer must stand on the control before the button goes down: a
    // press that arrives at the previous control's place would make a double
    // click there instead of a click here. Waiting out the double-click time
    // keeps two clicks in a row from pairing up as well.
    ::SetCursorPos(pt.x, pt.y);
    WaitUntil([&]() {
        POINT at;
        return ::GetCursorPos(&at) && at.x == pt.x && at.y == pt.y;
    }, 2000);
    ::Sleep(::GetDoubleClickTime() + 50);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, input, sizeof input[0]);
}

// The About box, opened by whatever `open` does, closes again.
bool OpensTheAboutBox(HWND window, const std::function<void()>& open)
{
    open();
    HWND about = WaitForOtherDialog(window, 5000);
    if (about == NULL)
        return false;
    ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    return WaitUntil([&]() { return !::IsWindow(about); });
}

}  // namespace

TEST(Window, OpensWithEmptyProgressTheProgramFolderAndTheFocusOnAddFiles)
{
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        EXPECT_EQ(WindowText(window), "Brindlepot 1.2 by " MAKER_DOMAIN);
        EXPECT_EQ(WindowText(::GetDlgItem(window, IDC_PERCENT)), "0%");
        EXPECT_EQ(::SendMessageA(::GetDlgItem(window, IDC_PROGRESS), PBM_GETPOS, 0, 0), 0);
        PBRANGE range;
        ::SendMessageA(::GetDlgItem(window, IDC_PROGRESS), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 0);
        EXPECT_EQ(range.iHigh, 100);

        HWND folderBox = ::GetDlgItem(window, IDC_OUTPUT_FOLDER);
        EXPECT_EQ(WindowText(folderBox), ProgramFolderSlashed());
        EXPECT_FALSE(::IsWindowEnabled(folderBox));
        EXPECT_EQ(FocusOf(window), ::GetDlgItem(window, IDC_ADD_FILES));

        // The header as it shows: the eight titles, left-aligned, side by
        // side from the list's left edge, each as wide as the window's
        // layout has it in pixels.
        HWND list = ::GetDlgItem(window, IDC_FILE_LIST);
        EXPECT_TRUE(::SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
        HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
        ASSERT_TRUE(header != NULL);
        std::vector<std::string> titles;
        std::vector<int> widths;
        int edge = 0;
        for (int i = 0; i < (int)::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0); ++i) {
            char title[32] = "";
            HDITEMA item = {};
            item.mask = HDI_TEXT | HDI_FORMAT;
            item.pszText = title;
            item.cchTextMax = sizeof title;
            ::SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
            RECT rc = {};
            ::SendMessageA(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc));
            titles.push_back(title);
            widths.push_back(rc.right - rc.left);
            EXPECT_EQ(rc.left, edge) << title;
            EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_LEFT) << title;
            edge = rc.right;
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"No", "File", "Ver", "Dimension", "Length", "Rate", "Frames",
                                                    "Path"}));
        EXPECT_EQ(widths, (std::vector<int>{30, 100, 30, 90, 50, 40, 50, 150}));
    });
}

TEST(Window, SystemMenuAndOtherProductsOpenTheAboutBox)
{
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        // A separator, the About item, then the Options item.
        HMENU menu = ::GetSystemMenu(window, FALSE);
        int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 3);
        EXPECT_EQ(::GetMenuState(menu, count - 3, MF_BYPOSITION) & MF_SEPARATOR, (UINT)MF_SEPARATOR);
        const struct {
            int position;
            const char* text;
            UINT id;
        } items[] = {{count - 2, "&About brindlepot...", IDM_ABOUTBOX}, {count - 1, "&Options...", IDM_OPTIONS}};
        for (const auto& item : items) {
            char text[64] = "";
            ::GetMenuStringA(menu, item.position, text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, item.text);
            EXPECT_EQ(::GetMenuItemID(menu, item.position), item.id);
        }

        for (int command : {IDM_ABOUTBOX, IDM_ABOUTBOX + 15}) {
            EXPECT_TRUE(OpensTheAboutBox(window, [&]() { ::PostMessageA(window, WM_SYSCOMMAND, command, 0); }))
                << command;
        }
        ::PostMessageA(window, WM_SYSCOMMAND, IDM_OPTIONS + 16, 0);
        ASSERT_TRUE(Settle(window));
        EXPECT_EQ(driver::OwnDialogs(), std::vector<HWND>{window}) << "a box for a command that is no item's";
        EXPECT_TRUE(OpensTheAboutBox(window, [&]() { Click(window, IDC_OTHER_PRODUCTS); }));
    });
}

// "..." takes the chosen folder in the slash form; a drive root keeps its one
// slash; Cancel changes nothing.
TEST(Window, ChoosingTheOutputFolder)
{
    std::string folder = MakeFolder("chosen");
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND box = ::GetDlgItem(window, IDC_OUTPUT_FOLDER);
        std::string slashed = folder + "\\";
        for (char& c : slashed)
            if (c == '\\')
                c = '/';
        Click(window, IDC_CHOOSE_FOLDER);
        ChooseFolder(window, folder);
        EXPECT_TRUE(WaitUntil([&]() { return WindowText(box) == slashed; })) << WindowText(box);
        EXPECT_EQ(std::string(dlg.m_strOutputFolder), slashed);

        Click(window, IDC_CHOOSE_FOLDER);
        CancelDialog(window);
        EXPECT_EQ(WindowText(box), slashed);

        Click(window, IDC_CHOOSE_FOLDER);
        ChooseFolder(window, "Z:\\");
        EXPECT_TRUE(WaitUntil([&]() { return WindowText(box) == "Z:/"; })) << WindowText(box);
        EXPECT_EQ(std::string(dlg.m_strOutputFolder), "Z:/");
        EXPECT_FALSE(::IsWindowEnabled(box));
    });
}

// Help opens the help file in the program's folder (here one of the test's
// own, the folder the window takes for the program's); the shell's answer is
// all there is to see, with or without the file.
TEST(Window, HelpOpensTheHelpFileNextToTheProgram)
{
    const std::string program = MakeFolder("program");
    std::string slashed = program + "\\";
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    const std::string helpFile = slashed + "\\" HELP_FILE_NAME;
    const std::string helpCopy = slashed + HELP_FILE_NAME;
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (present)
            CopyMovie(HELP_FILE_NAME, helpCopy);
        else
            ::DeleteFileA(helpCopy.c_str());
        RecordShellCalls();
        CConverterDlg dlg;
        dlg.m_strAppFolder = (program + "\\").c_str();
        RunWindow(dlg, [&](HWND window) {
            Click(window, IDC_HELP_BUTTON);
            ASSERT_TRUE(WaitUntil([]() { return ShellCalls().size() == 1; }));
            ShellCall call = ShellCalls()[0];
            EXPECT_EQ(call.verb, "open");
            EXPECT_EQ(call.file, helpFile);
            EXPECT_EQ(call.parameters, "(null)");
            EXPECT_EQ(call.showCmd, SW_SHOWMAXIMIZED);
            // The system finds the file by this name exactly when it is
            // there, and it is the help file itself.
            EXPECT_EQ(FileExists(call.file), present);
            if (present) {
                EXPECT_EQ(ReadFileBytes(call.file), ReadFileBytes(g_dataDir + "\\" HELP_FILE_NAME));
                EXPECT_EQ(ReadFileBytes(call.file).compare(0, 4, "ITSF"), 0) << "not a compiled help file";
            }
        });
    }
}

TEST(Window, HomePageDownloadSiteAndProductDescriptionOpenTheirPages)
{
    RecordShellCalls();
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        Click(window, IDC_HOME_PAGE);
        ASSERT_TRUE(WaitUntil([]() { return ShellCalls().size() == 1; }));
        for (int id : {IDC_DOWNLOAD_BANNER, IDC_DOWNLOAD_DESC, IDC_DOWNLOAD_LINK, IDC_PRODUCT2_DESC}) {
            size_t before = ShellCalls().size();
            LeftClickControl(window, id);
            EXPECT_TRUE(WaitUntil([&]() { return ShellCalls().size() == before + 1; })) << id;
        }
    });
    std::vector<ShellCall> calls = ShellCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].verb, "(null)");
    EXPECT_EQ(calls[0].file, MAKER_HOME_URL);
    EXPECT_EQ(calls[0].showCmd, SW_SHOWMAXIMIZED);
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].verb, "open");
        EXPECT_EQ(calls[i].file, i < 4 ? DOWNLOAD_SITE_URL : PRODUCT2_URL);
        EXPECT_EQ(calls[i].parameters, "");
        EXPECT_EQ(calls[i].directory, "");
        EXPECT_EQ(calls[i].showCmd, SW_SHOWMAXIMIZED);
    }
}

TEST(Window, EscAndEnterOnTheListCloseTheWindow)
{
    for (WORD key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key);
        CConverterDlg dlg;
        bool closedByKey = false;
        RunWindow(dlg, [&](HWND window) {
            ::SetForegroundWindow(window);
            ::PostMessageA(window, WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(window, IDC_FILE_LIST), TRUE);
            ASSERT_TRUE(WaitUntil([&]() { return FocusOf(window) == ::GetDlgItem(window, IDC_FILE_LIST); }));
            PressKey(key);
            closedByKey = WaitUntil([&]() { return !::IsWindow(window); }, 5000);
        });
        EXPECT_TRUE(closedByKey);
    }
}

namespace {

std::mutex g_linkMutex;
std::vector<std::string> g_linkFiles;

HINSTANCE WINAPI RecordLinkOpen(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    std::lock_guard<std::mutex> lock(g_linkMutex);
    g_linkFiles.push_back(file != NULL ? file : "(null)");
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

std::vector<std::string> LinkFiles()
{
    std::lock_guard<std::mutex> lock(g_linkMutex);
    return g_linkFiles;
}

}  // namespace

// The five link labels: each shows its text (the home-page label the
// maker's web domain, as the caption ends), is sized to that text, and
// hands that text to the shell when clicked.
TEST(Window, LinkLabelsShowFitAndOpenTheirTexts)
{
    g_linkCalls.pfnShellExecute = RecordLinkOpen;
    const struct {
        int id;
        const char* text;
    } links[] = {
        {IDC_HOMEPAGE_LINK, MAKER_DOMAIN}, {IDC_PRODUCT1_LINK, PRODUCT1_URL}, {IDC_PRODUCT2_LINK, PRODUCT2_URL},
        {IDC_PRODUCT3_LINK, PRODUCT3_URL}, {IDC_PRODUCT4_LINK, PRODUCT4_URL},
    };
    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        const std::string caption = WindowText(window);
        EXPECT_EQ(caption.substr(caption.size() - std::string(MAKER_DOMAIN).size()), MAKER_DOMAIN);
        for (const auto& link : links) {
            SCOPED_TRACE(link.text);
            HWND label = ::GetDlgItem(window, link.id);
            EXPECT_EQ(WindowText(label), link.text);
            HDC dc = ::GetDC(label);
            HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0)));
            SIZE extent = {};
            ::GetTextExtentPoint32A(dc, link.text, (int)strlen(link.text), &extent);
            ::SelectObject(dc, old);
            ::ReleaseDC(label, dc);
            RECT rc;
            ::GetClientRect(label, &rc);
            // A centred label moves both edges by half the difference,
            // truncated: it may end a pixel either side of its text.
            EXPECT_GE(rc.right, extent.cx - 1);
            EXPECT_LE(rc.right, extent.cx + 1);
            const size_t before = LinkFiles().size();
            LeftClickControl(window, link.id);
            ASSERT_TRUE(WaitUntil([&]() { return LinkFiles().size() == before + 1; }));
            EXPECT_EQ(LinkFiles().back(), link.text);
        }
    });
    g_linkCalls.pfnShellExecute = ShellExecuteA;
}
