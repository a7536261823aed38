// Files and folders dropped on the window, sent as the shell sends them: a
// WM_DROPFILES whose HDROP is a GlobalAlloc'd DROPFILES structure followed by
// the wide paths. Movie files are added as Add Files adds them, folders'
// movies after the rows already there, everything else is left out; one drop
// adds at most 1000 files.
#include <gtest/gtest.h>

#include <algorithm>

#include "resource.h"
#include "swf.h"
#include "test_driver.h"
#include "ui_test.h"

using namespace uitest;

namespace {

typedef std::vector<std::string> Row;

HWND List(HWND window)
{
    return ::GetDlgItem(window, IDC_FILE_LIST);
}

size_t RowCount(HWND window)
{
    return (size_t)::SendMessageA(List(window), LVM_GETITEMCOUNT, 0, 0);
}

std::string PercentText(HWND window)
{
    return WindowText(::GetDlgItem(window, IDC_PERCENT));
}

// Posted messages are handled in the order they were posted: once a progress
// value posted after a drop shows, the window has handled the drop.
void AwaitHandled(HWND window, int percent)
{
    ::PostMessageA(window, WM_SWF_PROGRESS, 0, percent);
    ASSERT_TRUE(WaitUntil([&]() { return PercentText(window) == std::to_string(percent) + "%"; }));
}

// Drops `paths` (UTF-8) in the middle of the window's list. The shell sends a
// drop to the window under the mouse, or to the nearest of its parents that
// accepts files: the list does not, the window does.
void Drop(HWND window, const std::vector<std::string>& paths)
{
    ASSERT_TRUE(::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) << "the window takes no drop";
    ASSERT_FALSE(::GetWindowLongPtrA(List(window), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    std::wstring names;
    for (const std::string& path : paths) {
        std::wstring wide(path.size() + 1, L'\0');
        wide.resize(::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], (int)wide.size()) - 1);
        names += wide;
        names += L'\0';
    }
    names += L'\0';

    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    ASSERT_TRUE(memory != NULL);
    DROPFILES* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    RECT list;
    ::GetWindowRect(List(window), &list);
    drop->pt = {(list.left + list.right) / 2, (list.top + list.bottom) / 2};
    ::ScreenToClient(window, &drop->pt);
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ASSERT_TRUE(::PostMessageA(window, WM_DROPFILES, (WPARAM)memory, 0));
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    ::CloseHandle(file);
}

std::string Name(const std::string& path)
{
    return path.substr(path.rfind('\\') + 1);
}

}  // namespace

// Movie files (any case of ".swf") go in at the end in the order dropped,
// with their header facts, the progress back at 0% and the second row
// selected, as with Add Files; other files are left out. A dropped folder
// adds its own movies after the rows there, not those of its subfolders nor
// a folder named like a movie, and leaves the progress alone, as Add Folder
// does. Names in any script and of any length are read whole.
TEST(Drop, MovieFilesAndFoldersAreAddedAndTheRestLeftOut)
{
    const std::string loose = MakeFolder("loose");
    CopyMovie("tone-cws.swf", loose + "\\b.swf");
    CopyMovie("still.swf", loose + "\\A.SWF");
    WriteFile(loose + "\\notes.txt", "FWS");
    WriteFile(loose + "\\movie.swf.bak", "FWS");
    const std::string folder = MakeFolder("folder");
    CopyMovie("tone.swf", folder + "\\tone.swf");
    CopyMovie("still-cws.swf", folder + "\\still.swf");
    WriteFile(folder + "\\cover.png", "png");
    MakeFolder("folder\\inner.swf");
    CopyMovie("tone.swf", folder + "\\inner.swf\\deep.swf");
    // Deep enough that no path of its movie fits in MAX_PATH bytes.
    std::string script = MakeFolder("音乐 Музыка");
    while (script.size() <= MAX_PATH) {
        script += "\\歌曲 Привет мир песни";
        ASSERT_TRUE(::CreateDirectoryA(script.c_str(), NULL)) << script;
    }
    const std::string song = script + "\\歌曲 Привет café.swf";
    CopyMovie("tone.swf", song);

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        ::SendMessageA(window, WM_SWF_PROGRESS, 0, 37);
        Drop(window, {loose + "\\b.swf", loose + "\\notes.txt", loose + "\\A.SWF", loose + "\\movie.swf.bak"});
        ASSERT_TRUE(WaitUntil([&]() { return PercentText(window) == "0%"; }));
        EXPECT_EQ(ListRows(list),
                  (std::vector<Row>{{"1", "b.swf", "6", "160*120", "0:3", "12Hz", "36", loose + "\\b.swf"},
                                    {"2", "A.SWF", "6", "160*120", "0:2", "12Hz", "24", loose + "\\A.SWF"}}));
        EXPECT_EQ(SelectedRow(list), 1);
        EXPECT_EQ(FocusedRow(list), 1);

        ::SendMessageA(window, WM_SWF_PROGRESS, 0, 37);
        Drop(window, {loose + "\\notes.txt", folder});
        ASSERT_TRUE(WaitUntil([&]() { return RowCount(window) == 4; }));
        std::vector<Row> rows = ListRows(list);
        std::vector<std::string> numbers, paths;
        for (const Row& row : rows) {
            numbers.push_back(row[0]);
            paths.push_back(row[7]);
        }
        std::sort(paths.begin() + 2, paths.end());  // the folder's in the order of its search
        EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
        EXPECT_EQ(paths, (std::vector<std::string>{loose + "\\b.swf", loose + "\\A.SWF", folder + "\\still.swf",
                                                   folder + "\\tone.swf"}));
        EXPECT_EQ(PercentText(window), "37%");

        // A folder dropped with its last backslash, and a movie in another script.
        Drop(window, {script + "\\", song});
        ASSERT_TRUE(WaitUntil([&]() { return RowCount(window) == 6; }));
        rows = ListRows(list);
        for (size_t i : {4u, 5u})
            EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), Name(song), "6", "160*120", "0:3", "12Hz", "36", song}));
        SaveScreenshot(window, "window-dropped-files");

        // Nothing to add: the list stays.
        Drop(window, {loose + "\\notes.txt", loose + "\\missing.txt"});
        Drop(window, {});
        AwaitHandled(window, 38);
        EXPECT_EQ(RowCount(window), 6u);
    });
}

// One drop adds at most 1000 files, whether they come as files or from
// folders: at the 1000th the limit is told in the words of the command that
// adds that kind (Add Files' for a file, Add Folder's Chinese for a folder's
// movie), in the window's own box, and the rest of the drop is left out.
// While the box is open the window takes no other drop; after it, a drop
// adds again.
TEST(Drop, OneDropAddsAtMostAThousandFiles)
{
    const std::string many = MakeFolder("many");
    std::vector<std::string> files;
    for (int i = 0; i < 1001; ++i) {
        files.push_back(many + "\\" + std::to_string(i) + ".swf");
        CopyMovie(i % 2 ? "still.swf" : "still-cws.swf", files.back());
    }
    const std::string two = MakeFolder("two");
    CopyMovie("tone.swf", two + "\\x.swf");
    CopyMovie("tone.swf", two + "\\y.swf");

    struct Case {
        const char* what;
        std::vector<std::string> dropped;
        std::wstring text;
        std::string lastPath;  // of the 1000th row
    };
    const Case cases[] = {
        {"1001 files", files, L"selected file can't more than 1000!", files[999]},
        {"999 files and a folder of two", {files.begin(), files.begin() + 999},
         L"\u9009\u62e9\u6587\u4ef6\u6570\u4e0d\u80fd\u5927\u4e8e1000!", ""},
    };

    CConverterDlg dlg;
    RunWindow(dlg, [&](HWND window) {
        HWND list = List(window);
        int numbered = 0;
        for (Case c : cases) {
            SCOPED_TRACE(c.what);
            if (c.lastPath.empty())
                c.dropped.push_back(two);
            Click(window, IDC_REMOVE_ALL);
            Drop(window, c.dropped);
            HWND box = WaitForTopWindow(ProgramName().c_str(), 60000);
            ASSERT_TRUE(box != NULL) << "no limit message";
            driver::MessageBoxInfo info = driver::ReadMessageBox(box);
            EXPECT_EQ(BoxText(box), c.text);
            EXPECT_FALSE(info.hasIcon);
            EXPECT_EQ(info.owner, window);

            Drop(window, {two + "\\x.swf"});
            AwaitHandled(window, 38);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(WaitUntil([&]() { return ::IsWindowEnabled(window) != FALSE; }));
            // A message sent to the list waits until the drop's handler is done.
            ASSERT_EQ(RowCount(window), 1000u);
            std::vector<Row> rows = ListRows(list);
            EXPECT_EQ(rows[0][0], std::to_string(numbered + 1));
            EXPECT_EQ(rows[999][0], std::to_string(numbered + 1000));
            if (!c.lastPath.empty())
                EXPECT_EQ(rows[999][7], c.lastPath);
            else
                EXPECT_EQ(rows[999][7].substr(0, two.size() + 1), two + "\\");
            EXPECT_EQ(PercentText(window), "38%");
            numbered += 1000;

            Drop(window, {two + "\\y.swf"});
            ASSERT_TRUE(WaitUntil([&]() { return RowCount(window) == 1001; }));
            EXPECT_EQ(ListRows(list)[1000], (Row{std::to_string(++numbered), "y.swf", "6", "160*120", "0:3", "12Hz",
                                                 "36", two + "\\y.swf"}));
            EXPECT_EQ(PercentText(window), "0%");
        }
    });
}
