// The folder picker with the shell's real browse dialog, driven from another
// thread: cancel, a folder chosen in the tree, the initial selection, a
// drive root, the title, and a root that does not exist.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "afx.h"
#include "folder_dialog.h"
#include "test_driver.h"

namespace {

const char kBrowseCaption[] = "Browse for Folder";

std::string Lower(std::string text) {
    CharLowerA(&text[0]);
    return text;
}

HWND FindChildWithText(HWND parent, const char* text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (driver::WindowText(child) == text) return child;
    return NULL;
}

HWND Tree(HWND dialog) {
    return FindWindowExA(dialog, NULL, WC_TREEVIEWA, NULL);
}

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[MAX_PATH] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// Selects the child named name of the tree's selected item, as a click would.
bool SelectChild(HWND tree, const char* name) {
    HTREEITEM parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!parent) parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    for (HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         item; item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        if (Lower(ItemText(tree, item)) == Lower(name)) {
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            return true;
        }
    }
    return false;
}

class FolderDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char temp[MAX_PATH], longTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        GetLongPathNameA(temp, longTemp, MAX_PATH);
        s_folder = std::string(longTemp) + "brindlepot-folders-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(s_folder.c_str(), NULL);
        CreateDirectoryA((s_folder + "\\alpha").c_str(), NULL);
        CreateDirectoryA((s_folder + "\\beta").c_str(), NULL);
    }
    static void TearDownTestSuite() {
        RemoveDirectoryA((s_folder + "\\alpha").c_str());
        RemoveDirectoryA((s_folder + "\\beta").c_str());
        RemoveDirectoryA(s_folder.c_str());
    }

    // Browses here while steps drive the dialog from another thread; a
    // dialog that steps leave open fails the test.
    BOOL Browse(CFolderDialog& picker, const std::function<void(HWND)>& steps) {
        std::string problem;
        BOOL result = static_cast<BOOL>(
            driver::DriveModal([&] { return static_cast<INT_PTR>(picker.Browse()); }, kBrowseCaption, steps, &problem));
        EXPECT_EQ("", problem);
        return result;
    }

    static std::string s_folder;
};

std::string FolderDialogTest::s_folder;

TEST_F(FolderDialogTest, CancelGivesFalseAndNoPath) {
    CFolderDialog picker;
    EXPECT_FALSE(Browse(picker, [](HWND dialog) {
        EXPECT_TRUE(FindChildWithText(dialog, "Open")) << "the default title";
        driver::ClickDlgButton(dialog, IDCANCEL);
    }));
    EXPECT_STREQ("", picker.m_strPath);
}

TEST_F(FolderDialogTest, AFolderChosenInTheTree) {
    CFolderDialog picker;
    picker.m_strRoot = s_folder.c_str();
    picker.m_strTitle = "Choose the output folder";
    picker.m_iImage = -7;
    EXPECT_TRUE(Browse(picker, [](HWND dialog) {
        EXPECT_TRUE(FindChildWithText(dialog, "Choose the output folder"));
        HWND tree = Tree(dialog);
        ASSERT_TRUE(tree);
        EXPECT_TRUE(SelectChild(tree, "beta"));
        driver::ClickDlgButton(dialog, IDOK);
    }));
    EXPECT_EQ(Lower(s_folder + "\\beta"), Lower(std::string(picker.m_strPath)));
    // The picture the dialog reports: the folder's in the system's image
    // list as the shell gives it, where the dialog fills it in; Wine's
    // leaves the 0 that the picker hands it.
    SHFILEINFOA info = {};
    ASSERT_TRUE(SHGetFileInfoA((s_folder + "\\beta").c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX));
    EXPECT_TRUE(picker.m_iImage == info.iIcon || picker.m_iImage == 0) << picker.m_iImage << " for " << info.iIcon;
}

TEST_F(FolderDialogTest, TheInitialFolderIsSelectedWhenItOpens) {
    struct Case {
        std::string initial, expected;
    } const cases[] = {
        {s_folder + "\\alpha", s_folder + "\\alpha"},
        {"C:\\", "C:\\"},  // a drive root keeps its backslash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        CFolderDialog picker;
        picker.m_strInitialFolder = c.initial.c_str();
        EXPECT_TRUE(Browse(picker, [](HWND dialog) { driver::ClickDlgButton(dialog, IDOK); }));
        EXPECT_EQ(Lower(c.expected), Lower(std::string(picker.m_strPath)));
    }
}

// Browse returns by itself; a watcher cancels a dialog should one appear.
TEST_F(FolderDialogTest, ARootThatDoesNotExistGivesFalseWithoutADialog) {
    CFolderDialog picker;
    picker.m_strRoot = (s_folder + "\\no such folder").c_str();
    std::atomic<bool> returned(false), appeared(false);
    std::thread watcher([&] {
        driver::WaitUntil([&] {
            if (HWND dialog = driver::FindOwnWindow(kBrowseCaption)) {
                appeared = true;
                driver::ClickDlgButton(dialog, IDCANCEL);
            }
            return returned.load();
        }, 300000);
    });
    const BOOL result = picker.Browse();
    returned = true;
    watcher.join();
    EXPECT_FALSE(appeared) << "a browse dialog appeared";
    EXPECT_FALSE(result);
    EXPECT_STREQ("", picker.m_strPath);
}

}  // namespace

int main(int argc, char** argv) {
    CoInitialize(NULL);
    InitCommonControls();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
