// The file list driven through the window: the real open-file dialog and
// folder browser, the numbering, the selection rule, the 1000-file limit of
// both add commands, unreadable files, memory running out and the context
// menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "resource.h"
#include "swf.h"
#include "failing_allocator.h"
#include "test_driver.h"
#include "ui_test.h"

using namespace uitest;

namespace {

typedef std::vector<std::string> Row;

HWND List(HWND window)
{
    return ::GetDlgItem(window, IDC_FILE_LIST);
}

std::vector<std::string> Column(HWND window, int column)
{
    std::vector<std::string> cells;
    for (const Row& row : ListRows(List(window)))
        cells.push_back(row[column]);
    return cells;
}

std::vector<Row> SortedByName(std::vector<Row> rows)
{
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a[1] < b[1]; });
    return rows;
}

std::string CellText(HWND list, int item, int column)
{
    char text[1024] = "";
    LVITEMA lvi = {};
    lvi.iSubItem = column;
    lvi.pszText = text;
    lvi.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lvi));
    return text;
}

int ProgressPos(HWND window)
{
    return (int)::SendMessageA(::GetDlgItem(window, IDC_PROGRESS), PBM_GETPOS, 0, 0);
}

std::string PercentText(HWND window)
{
    return WindowText(::GetDlgItem(window, IDC_PERCENT));
}

// A folder of test movies: two with sound (one compressed), one without, and
// two files that are no movies at all.
std::string MakeMovieFolder(const std::string& name)
{
    std::string folder = MakeFolder(name);
    CopyMovie("tone.swf", folder + "\\tone.swf");
    CopyMovie("tone-cws.swf", folder + "\\tone-cws.swf");
    CopyMovie("still.swf", folder + "\\still.swf");
    return folder;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    if (!bytes.empty())
        ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    ::CloseHandle(file);
}

std::vector<std::string> Numbers(int first, int last)
{
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(std::to_string(n));
    return numbers;
}

}  // namespace

// One file into an empty list: row 1, nothing selected, progress reset. Two
// files: the second row selected and focused. Numbers go on across Remove All
// and both add commands; a cancelled dialog changes nothing.
TEST(FileList, NumbersAndSelectionAcrossAddsAndRemoves)
{
    std::string folder = MakeMovieFolder("numbering");
    std::string other = MakeFolder("numbering-2");
    CopyMovie("tone.swf", other + "\\second.swf");

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        ::SendMessageA(window, WM_SWF_PROGRESS, 0, 37);
        ASSERT_EQ(PercentText(window), "37%");

        Click(window, IDC_ADD_FILES);
        ChooseFiles(window, folder, {"tone.swf"});
        ASSERT_TRUE(WaitUntil([&]() { return PercentText(window) == "0%"; }));
        std::vector<Row> rows = ListRows(list);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (Row{"1", "tone.swf", "6", "160*120", "0:3", "12Hz", "36", folder + "\\tone.swf"}));
        EXPECT_EQ(SelectedRow(list), -1);
        EXPECT_EQ(ProgressPos(window), 0);

        Click(window, IDC_REMOVE_ALL);
        Click(window, IDC_ADD_FILES);
        ChooseFiles(window, folder, {"still.swf", "tone-cws.swf"});
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(list).size() == 2; }));
        EXPECT_EQ(Column(window, 0), Numbers(2, 3));
        EXPECT_EQ(SelectedRow(list), 1);
        EXPECT_EQ(FocusedRow(list), 1);

        // Cancelling either dialog leaves the rows alone.
        Click(window, IDC_ADD_FILES);
        CancelDialog(window);
        Click(window, IDC_ADD_FOLDER);
        CancelDialog(window);
        EXPECT_EQ(Column(window, 0), Numbers(2, 3));
        EXPECT_EQ(SelectedRow(list), 1);

        // Each Add Folder replaces the rows; the numbers carry on.
        Click(window, IDC_ADD_FOLDER);
        ChooseFolder(window, folder);
        ASSERT_TRUE(WaitUntil([&]() { return Column(window, 0) == Numbers(4, 6); }));
        Click(window, IDC_ADD_FOLDER);
        ChooseFolder(window, other);
        ASSERT_TRUE(WaitUntil([&]() { return Column(window, 0) == Numbers(7, 7); }));
        EXPECT_EQ(Column(window, 7), std::vector<std::string>{other + "\\second.swf"});
    });
}

// Every file that matches gets a row, readable or not; folders named like
// movies and the movies in subfolders do not.
TEST(FileList, AddFolderListsEveryMovieFileOfTheFolderOnly)
{
    std::string folder = MakeMovieFolder("mixed");
    WriteFile(folder + "\\broken.swf", "this is no movie");
    WriteFile(folder + "\\empty.swf", "");
    WriteFile(folder + "\\notes.txt", "FWS");
    MakeFolder("mixed\\folder.swf");
    CopyMovie("tone.swf", folder + "\\folder.swf\\inner.swf");

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        Click(window, IDC_ADD_FOLDER);
        ChooseFolder(window, folder);
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(List(window)).size() == 5; }));
        std::vector<Row> rows = SortedByName(ListRows(List(window)));
        for (Row& row : rows)
            row[0] = "#";
        EXPECT_EQ(rows, (std::vector<Row>{
                            {"#", "broken.swf", "0", "0*0", "0:0", "0Hz", "0", folder + "\\broken.swf"},
                            {"#", "empty.swf", "0", "0*0", "0:0", "0Hz", "0", folder + "\\empty.swf"},
                            {"#", "still.swf", "6", "160*120", "0:2", "12Hz", "24", folder + "\\still.swf"},
                            {"#", "tone-cws.swf", "6", "160*120", "0:3", "12Hz", "36", folder + "\\tone-cws.swf"},
                            {"#", "tone.swf", "6", "160*120", "0:3", "12Hz", "36", folder + "\\tone.swf"},
                        }));
        EXPECT_EQ(Column(window, 0), Numbers(1, 5));
    });
}

// No command adds more than 1000 files: at the 1000th the window's own box
// says so in Chinese, whatever the system's code page, and the scan ends.
TEST(FileList, AddFolderStopsAtAThousandFiles)
{
    const std::wstring limitText = L"\u9009\u62e9\u6587\u4ef6\u6570\u4e0d\u80fd\u5927\u4e8e1000!";
    std::string small = MakeFolder("limit-next");
    CopyMovie("tone.swf", small + "\\next.swf");
    for (int files : {1000, 1001}) {
        SCOPED_TRACE(files);
        std::string folder = MakeFolder("limit-" + std::to_string(files));
        for (int i = 0; i < files; ++i)
            CopyMovie(i % 2 ? "still.swf" : "still-cws.swf", folder + "\\m" + std::to_string(i) + ".swf");

        CConverterDlg dlg;
        RunWindow(dlg, [&](HWND window) {
            HWND list = List(window);
            Click(window, IDC_ADD_FOLDER);
            ChooseFolder(window, folder);
            EXPECT_EQ(AnswerBox(ProgramName().c_str(), 60000), limitText);
            EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1000);
            EXPECT_EQ(CellText(list, 0, 0), "1");
            EXPECT_EQ(CellText(list, 999, 0), "1000");
            // The next command may again add files.
            Click(window, IDC_ADD_FILES);
            ChooseFiles(window, small, {"next.swf"});
            ASSERT_TRUE(WaitUntil([&]() { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 1001; }));
            EXPECT_EQ(CellText(list, 1000, 0), "1001");
        });
    }
}

// Add Files through the real open-file dialog takes at most 1000 files: at
// the 1000th the window's own box says so (no icon, the program file's name
// as caption), the rest are dropped and the progress display stays as it was.
TEST(FileList, AddFilesStopsAtAThousandFiles)
{
    std::string folder = MakeFolder("limit-files");
    std::vector<std::string> names;
    for (int i = 0; i < 1001; ++i) {
        names.push_back(std::to_string(i) + ".swf");
        CopyMovie(i % 2 ? "still.swf" : "still-cws.swf", folder + "\\" + names.back());
    }

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        int numbered = 0;
        for (size_t chosen : {1000u, 1001u}) {
            SCOPED_TRACE(chosen);
            Click(window, IDC_REMOVE_ALL);
            ::SendMessageA(window, WM_SWF_PROGRESS, 0, 37);
            Click(window, IDC_ADD_FILES);
            ChooseFiles(window, folder, std::vector<std::string>(names.begin(), names.begin() + chosen));
            HWND box = WaitForTopWindow(ProgramName().c_str(), 60000);
            ASSERT_TRUE(box != NULL) << "no limit message";
            driver::MessageBoxInfo info = driver::ReadMessageBox(box);
            EXPECT_EQ(info.text, "selected file can't more than 1000!");
            EXPECT_FALSE(info.hasIcon);
            EXPECT_EQ(info.owner, window);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(WaitUntil([&]() { return ::IsWindowEnabled(window) != FALSE; }));
            EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1000);
            EXPECT_EQ(CellText(list, 0, 0), std::to_string(numbered + 1));
            EXPECT_EQ(CellText(list, 999, 0), std::to_string(numbered + 1000));
            EXPECT_EQ(PercentText(window), "37%");
            numbered += 1000;
        }
    });
}

namespace {

// Watches the list on the window's thread while an add command fills it:
// the command stops the list's painting before its first row, and from there
// the thread's allocations are counted; each row that goes in records the
// count it went in at.
WNDPROC g_listProc;
const int kWatchedRows = 8;
long g_rowAllocations[kWatchedRows];
std::atomic<int> g_rowsIn(0);

LRESULT CALLBACK CountingListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETREDRAW && !wParam) {
        g_rowsIn = 0;
        failing::StartCounting();
    } else if (msg == WM_SETREDRAW) {
        failing::StopCounting();
    } else if (msg == LVM_INSERTITEMA || msg == LVM_INSERTITEMW) {
        if (g_rowsIn < kWatchedRows)
            g_rowAllocations[g_rowsIn] = failing::Counted();
        ++g_rowsIn;
    }
    return ::CallWindowProcA(g_listProc, hwnd, msg, wParam, lParam);
}

}  // namespace

// Memory that runs out while the second of three movies is read in: Add
// Files says "Open file failed" in the framework's box, keeps the row added
// before, drops the rest and resets the progress display; Add Folder says
// "打开文件出错了！" and goes on with the next movie. Each command runs once
// as it is, which shows where its second row's allocations end, and once
// more with the last of them failing.
TEST(FileList, MemoryRunningOutWhileAddingIsReported)
{
    const std::string folder = MakeMovieFolder("memory");
    const std::vector<std::string> names = {"still.swf", "tone.swf", "tone-cws.swf"};
    struct Case {
        const char* command;
        std::function<void(HWND)> add;
        std::wstring text;
        std::vector<int> rowsKept;  // of the three a full run adds
        const char* percentAfter;
    };
    const Case cases[] = {
        {"Add Files",
         [&](HWND window) {
             Click(window, IDC_ADD_FILES);
             ChooseFiles(window, folder, names);
         },
         L"Open file failed", {0}, "0%"},
        {"Add Folder",
         [&](HWND window) {
             Click(window, IDC_ADD_FOLDER);
             ChooseFolder(window, folder);
         },
         L"\u6253\u5f00\u6587\u4ef6\u51fa\u9519\u4e86\uff01", {0, 2}, "37%"},
    };

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        g_listProc = (WNDPROC)::SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)CountingListProc);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            Click(window, IDC_REMOVE_ALL);
            failing::FailAllocation(-1);
            c.add(window);
            ASSERT_TRUE(WaitUntil([&]() { return ListRows(list).size() == 3; }));
            ASSERT_EQ(g_rowsIn, 3);
            const long secondRow = g_rowAllocations[1];
            std::vector<Row> full = ListRows(list);

            Click(window, IDC_REMOVE_ALL);
            ::SendMessageA(window, WM_SWF_PROGRESS, 0, 37);
            failing::FailAllocation(secondRow - 1);
            c.add(window);
            HWND box = WaitForTopWindow("Brindlepot 1.2");
            failing::FailAllocation(-1);
            ASSERT_TRUE(box != NULL) << "no message";
            EXPECT_TRUE(failing::Failed());
            EXPECT_EQ(BoxText(box), c.text);
            driver::MessageBoxInfo info = driver::ReadMessageBox(box);
            EXPECT_TRUE(info.hasIcon);
            EXPECT_EQ(info.owner, window);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(WaitUntil([&]() { return ::IsWindowEnabled(window) != FALSE; }));
            ASSERT_TRUE(Settle(window));
            EXPECT_FALSE(DialogOpen("Brindlepot 1.2")) << "a second box";

            std::vector<Row> rows = ListRows(list);
            ASSERT_EQ(rows.size(), c.rowsKept.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i][1], full[c.rowsKept[i]][1]);
                EXPECT_EQ(rows[i][7], full[c.rowsKept[i]][7]);
            }
            EXPECT_EQ(PercentText(window), c.percentAfter);
        }
    });
}

namespace {

BOOL CALLBACK FindPopupMenuProc(HWND hwnd, LPARAM lParam)
{
    char className[16];
    ::GetClassNameA(hwnd, className, sizeof className);
    if (strcmp(className, "#32768") != 0 || !::IsWindowVisible(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

// The context menu while it shows, else NULL.
HWND FindPopupMenu()
{
    HWND menu = NULL;
    ::EnumWindows(FindPopupMenuProc, reinterpret_cast<LPARAM>(&menu));
    return menu;
}

std::vector<std::string> MenuItems(HWND menuWindow)
{
    std::vector<std::string> items;
    HMENU menu = (HMENU)::SendMessageA(menuWindow, MN_GETHMENU, 0, 0);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        ::GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
    }
    return items;
}

// Right-clicks the middle of a row and picks the menu item at `index`.
void ChooseFromRowMenu(HWND window, int row, int index)
{
    HWND list = List(window);
    RECT rc = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
    RightClickAt(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND menu = WaitForWindow(FindPopupMenu);
    ASSERT_TRUE(menu != NULL) << "no context menu";
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"Remove", "Remove All", "Convert to Mp3", "Add Files"}));
    for (int i = 0; i <= index; ++i)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([]() { return FindPopupMenu() == NULL; }));
}

}  // namespace

TEST(FileList, ContextMenuCommands)
{
    std::string folder = MakeFolder("menu");
    for (const char* name : {"tone.swf", "tone-cws.swf"})
        CopyMovie(name, folder + "\\" + name);
    CopyMovie("tone.swf", folder + "\\tone-b.swf");
    std::string out = MakeFolder("menu-out");
    RecordShellCalls();

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        Click(window, IDC_ADD_FOLDER);
        ChooseFolder(window, folder);
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(list).size() == 3; }));
        std::vector<std::string> names = Column(window, 1);

        // Below the last row there is no row, hence no menu: a click on the
        // last row that follows selects it, where a menu would take it.
        RECT rc = {LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageA(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc));
        RightClickAt(list, 40, rc.bottom + 40);
        LeftClickAt(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        EXPECT_TRUE(WaitUntil([&]() { return SelectedRow(list) == 2; })) << "a menu below the rows";
        EXPECT_TRUE(FindPopupMenu() == NULL) << "a menu below the rows";

        // Remove takes the selected row; the others keep their numbers.
        ::SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
        ChooseFromRowMenu(window, 0, 0);
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(list).size() == 2; }));
        EXPECT_EQ(Column(window, 0), (std::vector<std::string>{"2", "3"}));
        EXPECT_EQ(Column(window, 1), std::vector<std::string>(names.begin() + 1, names.end()));

        // Add Files opens the open-file dialog.
        ChooseFromRowMenu(window, 0, 3);
        ChooseFiles(window, folder, {"tone.swf"});
        ASSERT_TRUE(WaitUntil([&]() { return ListRows(list).size() == 3; }));
        EXPECT_EQ(Column(window, 0), (std::vector<std::string>{"2", "3", "4"}));

        // Convert to Mp3 converts the selected row (the second, after adding).
        Click(window, IDC_CHOOSE_FOLDER);
        ChooseFolder(window, out);
        std::string converted = ListRows(list)[1][1];
        ChooseFromRowMenu(window, 1, 2);
        EXPECT_TRUE(WaitUntil([]() { return ShellCalls().size() == 1; }));
        EXPECT_TRUE(FileExists(out + "\\" + converted.substr(0, converted.size() - 4) + ".mp3"));

        ChooseFromRowMenu(window, 0, 1);
        EXPECT_TRUE(WaitUntil([&]() { return ListRows(list).empty(); }));
    });
}
