// CFileFind over a real folder, and CFileDialog's reading of the names that
// the open dialog hands back, with one file and with several.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "afx.h"
#include "test_driver.h"

#include <dlgs.h>

namespace {

// A fresh folder under the temporary folder, removed with its files after.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        // GetTempPathA ends its answer with a backslash, so the name follows directly. The process
        // ID keeps test programs running side by side apart, while tests within one program reuse
        // the path after the destructor has removed it.
        m_path = std::string(base) + "fw_tests_" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(m_path); }

    const std::string& Path() const { return m_path; }
    void AddFile(const std::string& name) {
        // Share mode 0 blocks other opens, so the handle of the empty file is closed at once. A
        // name such as deeper\d.swf needs its folder to be added first.
        HANDLE file = ::CreateFileA((m_path + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(file);
    }
    void AddFolder(const std::string& name) { ::CreateDirectoryA((m_path + "\\" + name).c_str(), nullptr); }

private:
    // RemoveDirectoryA takes only empty folders, so the contents go first, subfolders by
    // recursion. The search handle is closed before the folder itself is removed, as an open one
    // can hold it.
    static void Remove(const std::string& folder) {
        WIN32_FIND_DATAA data;
        HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::string name = data.cFileName;
                // Following these two entries would recurse into the same folder again, or up into
                // its parent.
                if (name == "." || name == "..")
                    continue;
                std::string path = folder + "\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path);
                else
                    ::DeleteFileA(path.c_str());
            } while (::FindNextFileA(find, &data));
            ::FindClose(find);
        }
        ::RemoveDirectoryA(folder.c_str());
    }

    std::string m_path;
};

}  // namespace

TEST(FileFind, WalksTheMatchesOfOneFolderIncludingTheLast) {
    TempFolder folder;
    folder.AddFile("a.swf");
    folder.AddFile("b.swf");
    folder.AddFile("c.txt");
    // A folder whose name fits the pattern counts as a match, but d.swf one level down must not
    // appear.
    folder.AddFolder("sub.swf");
    folder.AddFolder("deeper");
    folder.AddFile("deeper\\d.swf");

    CFileFind find;
    std::vector<std::string> names;
    std::vector<std::string> paths;
    int folders = 0;
    BOOL more = find.FindFile((folder.Path() + "\\*.swf").c_str());
    EXPECT_TRUE(more);
    // FindFile only reports that a match exists; FindNextFile loads it and tells whether another
    // follows. Three matches give TRUE, TRUE, FALSE, so the entry must be read even after FALSE or
    // the last one is lost.
    while (more) {
        more = find.FindNextFile();
        names.push_back(static_cast<const char*>(find.GetFileName()));
        paths.push_back(static_cast<const char*>(find.GetFilePath()));
        folders += find.IsDirectory() ? 1 : 0;
        EXPECT_FALSE(find.IsDots());
    }
    // The order of a folder listing depends on the file system, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"a.swf", "b.swf", "sub.swf"}), names);
    EXPECT_EQ(1, folders);
    for (const std::string& path : paths)
        EXPECT_EQ(folder.Path() + "\\", path.substr(0, folder.Path().size() + 1));
    find.Close();

    EXPECT_FALSE(find.FindFile((folder.Path() + "\\*.mp3").c_str()));
    EXPECT_FALSE(find.FindNextFile());

    // The dots of a folder listing.
    EXPECT_TRUE(find.FindFile((folder.Path() + "\\deeper\\*").c_str()));
    int dots = 0;
    // Starting from TRUE runs the body for the last entry too: the two dot entries and d.swf make
    // three passes.
    for (BOOL next = TRUE; next;) {
        next = find.FindNextFile();
        dots += find.IsDots() ? 1 : 0;
    }
    EXPECT_EQ(2, dots);
}

namespace {

// What the dialog leaves in a caller's buffer, handed out by GetNextPathName.
std::vector<std::string> PathsFrom(const std::string& buffer, DWORD flags) {
    CFileDialog dialog(TRUE, nullptr, nullptr, flags, "Flash Files(*.swf)|*.swf|");
    std::vector<char> names(buffer.begin(), buffer.end());
    // The zero padding ends the list of names, and leaves an empty buffer reading as no file at
    // all.
    names.resize(10000, '\0');
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = 10000;
    std::vector<std::string> paths;
    POSITION pos = dialog.GetStartPosition();
    // GetNextPathName moves pos forward, and a null position ends the walk.
    while (pos)
        paths.push_back(static_cast<const char*>(dialog.GetNextPathName(pos)));
    return paths;
}

}  // namespace

TEST(FileDialog, HandsOutEachChosenFileAsAFullPath) {
    const DWORD multi = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT;
    struct Case {
        std::string buffer;
        std::vector<std::string> paths;
    } cases[] = {
        {std::string("C:\\movies\\a.swf\0", 16), {"C:\\movies\\a.swf"}},
        {std::string("C:\\movies\0a.swf\0b.swf\0", 23), {"C:\\movies\\a.swf", "C:\\movies\\b.swf"}},
        {std::string("C:\\\0a.swf\0b.swf\0", 16), {"C:\\a.swf", "C:\\b.swf"}},
        {std::string("", 0), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.paths, PathsFrom(c.buffer, multi));
}

TEST(FileDialog, TranslatesTheFilterAndAddsExplorerStyleAndSizing) {
    CFileDialog dialog(TRUE, nullptr, nullptr, 0x206, "Flash Files(*.swf)|*.swf|");
    EXPECT_EQ(static_cast<DWORD>(0x206 | OFN_EXPLORER | OFN_ENABLESIZING), dialog.m_ofn.Flags);
    const char* filter = dialog.m_ofn.lpstrFilter;
    ASSERT_NE(nullptr, filter);
    EXPECT_STREQ("Flash Files(*.swf)", filter);
    // Each bar of the filter has become a null, so stepping past one terminator reaches the next
    // string. After the pattern an empty string closes the list.
    filter += strlen(filter) + 1;
    EXPECT_STREQ("*.swf", filter);
    filter += strlen(filter) + 1;
    EXPECT_EQ('\0', *filter);
}

namespace {

// The file-name box of the open dialog: the edit inside the name combo box
// (cmb13), or the plain edit (edt1) of the older layout.
HWND FileNameBox(HWND dialog) {
    HWND found = nullptr;
    driver::WaitUntil([&] {
        ::EnumChildWindows(
            dialog,
            [](HWND child, LPARAM param) -> BOOL {
                int id = ::GetDlgCtrlID(child);
                // The combo box can carry the ID cmb13 as well, so the class name picks out the
                // edit. Returning FALSE stops the enumeration at the first match; if none appears
                // within five seconds, the result stays null.
                if ((id != cmb13 && id != edt1) || driver::ClassName(child) != "Edit")
                    return TRUE;
                *reinterpret_cast<HWND*>(param) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found != nullptr;
    }, 5000);
    return found;
}

}  // namespace

// The real dialog under Wine, as "Add Files" uses it: several files typed
// into the name box come back through a buffer of the caller's, with the
// structure size of the old dialogs, and the dialog is owned by the main
// window.
TEST(FileDialog, ReturnsSeveralChosenFilesThroughTheCallersBuffer) {
    TempFolder folder;
    folder.AddFile("one.swf");
    folder.AddFile("two.swf");

    CWinApp app;
    CWnd mainWnd;
    HWND main = ::CreateWindowExA(0, "Static", "Main", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(mainWnd.Attach(main));
    // The dialog finds its owner through the application's main window, so this is set before
    // DoModal.
    app.m_pMainWnd = &mainWnd;

    CFileDialog dialog(TRUE, nullptr, nullptr, 0x206, "Flash Files(*.swf)|*.swf|");
    std::vector<char> names(10000, '\0');
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = 10000;
    dialog.m_ofn.lStructSize = 76;
    // Path returns a reference to the folder's own string, so this pointer stays valid while the
    // dialog is open.
    dialog.m_ofn.lpstrInitialDir = folder.Path().c_str();

    HWND owner = nullptr;
    std::string problem;
    INT_PTR result = driver::DriveModal([&] { return dialog.DoModal(); }, "Open",
                                        [&](HWND box) {
                                            // The owner has to be read while the dialog still
                                            // exists; it is checked after DoModal returns.
                                            owner = ::GetWindow(box, GW_OWNER);
                                            HWND name = FileNameBox(box);
                                            ASSERT_NE(nullptr, name);
                                            ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\"one.swf\" \"two.swf\""));
                                            driver::SaveScreenshot(box, "fw_open_dialog");
                                            driver::PostCommand(box, IDOK);
                                        },
                                        &problem);
    EXPECT_EQ("", problem);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(main, owner);

    std::vector<std::string> paths;
    POSITION pos = dialog.GetStartPosition();
    while (pos)
        paths.push_back(static_cast<const char*>(dialog.GetNextPathName(pos)));
    // The test does not depend on the order in which the dialog lists the chosen files.
    std::sort(paths.begin(), paths.end());
    std::string base = folder.Path() + "\\";
    EXPECT_EQ((std::vector<std::string>{base + "one.swf", base + "two.swf"}), paths);

    // Detaching first means mainWnd no longer holds the handle when the window is destroyed.
    mainWnd.Detach();
    ::DestroyWindow(main);
}
