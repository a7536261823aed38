// Start-up, run as a user would: copies of the start-up probe (the program's
// own start-up code around a stand-in main window) are started in folders of
// their own, with and without a skin engine beside them or in the current
// folder, and their windows and message boxes are read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "test_driver.h"
#include "window_steps.h"

namespace {

const char kMainCaption[] = "Brindlepot 1.2 by www.kelvora.example";

std::string BuildFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string ReadFile(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "r");
    if (!file) return "(none)";
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

// A value under HKEY_CURRENT_USER for the time of a scope; the key is put
// back as it was afterwards, however the scope is left.
class ScopedUserValue {
public:
    ScopedUserValue(const std::string& key, const char* name, const char* value) : m_key(key), m_name(name) {
        HKEY handle;
        m_keyExisted = RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS;
        if (m_keyExisted) RegCloseKey(handle);
        char old[256];
        DWORD size = sizeof old;
        m_hadValue = m_keyExisted && RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, NULL, old,
                                                  &size) == ERROR_SUCCESS;
        if (m_hadValue) m_old = old;
        RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value, static_cast<DWORD>(strlen(value) + 1));
    }
    ~ScopedUserValue() {
        if (!m_keyExisted)
            RegDeleteTreeA(HKEY_CURRENT_USER, m_key.c_str());
        else if (m_hadValue)
            RegSetKeyValueA(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str(), REG_SZ, m_old.c_str(),
                            static_cast<DWORD>(m_old.size() + 1));
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str());
    }
    ScopedUserValue(const ScopedUserValue&) = delete;
    ScopedUserValue& operator=(const ScopedUserValue&) = delete;

private:
    std::string m_key, m_name, m_old;
    bool m_keyExisted, m_hadValue;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root = std::string(temp) + "brindlepot-startup-" + std::to_string(GetCurrentProcessId()) + "-" + info->name();
        CreateDirectoryA(root.c_str(), NULL);
        CreateDirectoryA((root + "\\program").c_str(), NULL);
        CreateDirectoryA((root + "\\current").c_str(), NULL);
        log = root + "\\skin.log";
        SetEnvironmentVariableA("BRINDLEPOT_SKIN_LOG", log.c_str());
    }

    void TearDown() override {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        SHFILEOPSTRUCTA op = {};
        std::string from = root + '\0';
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
        SHFileOperationA(&op);
    }

    void Put(const char* built, const std::string& to) {
        std::string from = strchr(built, ':') ? built : BuildFolder() + built;
        ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << from;
    }

    // Starts a copy of built (a path, or a name in this test's folder) as
    // program\exeName, with current\ as the current folder, and waits for
    // its main window.
    HWND Start(const std::string& exeName, const std::string& built = "startup_probe.exe") {
        std::string exe = root + "\\program\\" + exeName;
        Put(built.c_str(), exe);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string commandLine = "\"" + exe + "\"";
        if (!CreateProcessA(exe.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, (root + "\\current").c_str(),
                            &si, &process)) {
            ADD_FAILURE() << "cannot start " << exe;
            return NULL;
        }
        return WaitForProcessWindow(kMainCaption, process.dwProcessId);
    }

    // Closes the main window; the program must end on its own.
    void CloseAndExpectEnd(HWND main) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 15000)) << "the program did not end";
    }

    std::string root, log;
    PROCESS_INFORMATION process = {};
};

// The framework's boxes carry the application name; a window's own box
// without a caption carries the program file's name.
TEST_F(StartupTest, NamesItselfAndCaptionsBothKindsOfBox) {
    HWND main = Start("startup_probe.exe");
    ASSERT_TRUE(main);

    PostMessageA(main, WM_APP + 1, 0, 0);
    driver::MessageBoxInfo box = driver::ReadMessageBox(WaitForProcessWindow("Brindlepot 1.2", process.dwProcessId));
    ASSERT_TRUE(box.hWnd);
    EXPECT_EQ("Raised through the framework.", box.text);
    EXPECT_EQ(main, box.owner);
    EXPECT_TRUE(box.hasIcon);
    driver::CloseMessageBox(box.hWnd);

    PostMessageA(main, WM_APP + 2, 0, 0);
    box = driver::ReadMessageBox(WaitForProcessWindow("startup_probe", process.dwProcessId));
    ASSERT_TRUE(box.hWnd);
    EXPECT_EQ("Raised by the window.", box.text);
    EXPECT_EQ(main, box.owner);
    EXPECT_FALSE(box.hasIcon);
    driver::CloseMessageBox(box.hWnd);

    for (int waited = 0; VisibleWindowCount(process.dwProcessId) > 1 && waited < 3000; waited += 50) Sleep(50);
    CloseAndExpectEnd(main);
}

// Where a "USkin.dll" is, and what it holds, against what the program does
// with it. Only the program's own folder counts, and never on version 5.2.
// The stand-in main window notes itself in the log after the engine.
TEST_F(StartupTest, LoadsTheSkinEngineOnlyFromItsOwnFolder) {
    const std::string called = "loaded\nUSkinInit(null, null, \"soft.u3\") windows=0\n";
    struct Case {
        const char* name;
        const char* exeName;
        const char* engineInProgram;  // the built stand-in put as program\USkin.dll
        const char* engineInCurrent;  // ... as current\USkin.dll
        const char* windowsVersion;   // what the system tells this program, or NULL
        std::string expectedLog;      // before the main window's line
        const char* expectedVersion;  // seen by the program, or NULL
    } const cases[] = {
        {"no engine", "startup_probe.exe", NULL, NULL, NULL, "", NULL},
        {"engine without USkinInit", "startup_probe.exe", "test_uskin_plain.dll", NULL, NULL, "loaded\n", NULL},
        {"engine with USkinInit", "startup_probe.exe", "test_uskin_recorder.dll", NULL, NULL, called, NULL},
        {"engine in the current folder only", "startup_probe.exe", NULL, "test_uskin_recorder.dll", NULL, "", NULL},
        {"version 5.2", "probe_on_52.exe", "test_uskin_recorder.dll", NULL, "win2003", "", "5.2"},
        {"version 5.0", "probe_on_50.exe", "test_uskin_recorder.dll", NULL, "win2k", called, "5.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(log.c_str());
        DeleteFileA((root + "\\program\\USkin.dll").c_str());
        DeleteFileA((root + "\\current\\USkin.dll").c_str());
        if (c.engineInProgram) Put(c.engineInProgram, root + "\\program\\USkin.dll");
        if (c.engineInCurrent) Put(c.engineInCurrent, root + "\\current\\USkin.dll");
        // What the system tells the program is Wine's setting for its file
        // name, which only this test's copies of the probe have.
        std::unique_ptr<ScopedUserValue> version;
        if (c.windowsVersion)
            version.reset(new ScopedUserValue(std::string("Software\\Wine\\AppDefaults\\") + c.exeName, "Version",
                                              c.windowsVersion));

        HWND main = Start(c.exeName);
        EXPECT_TRUE(main);
        if (main) {
            // Nothing but the main window once the program waits for input:
            // no message about the engine.
            EXPECT_EQ(0u, WaitForInputIdle(process.hProcess, 20000));
            EXPECT_EQ(1, VisibleWindowCount(process.dwProcessId));
            CloseAndExpectEnd(main);
        }
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        process = PROCESS_INFORMATION();
        version.reset();

        std::string text = ReadFile(log);
        size_t window = text.find("main window on ");
        ASSERT_NE(std::string::npos, window) << text;
        EXPECT_EQ(c.expectedLog, text.substr(0, window));
        if (c.expectedVersion) {
            EXPECT_EQ(std::string("main window on ") + c.expectedVersion + "\n", text.substr(window));
        }
    }
}

#ifdef BRINDLEPOT_PROGRAM
// The program itself: skinned, its main window (in a screenshot), the About box
// from the system menu and from "Other Products", owned by the main window
// and closed by Esc and Enter; closing the main window ends the program.
TEST_F(StartupTest, TheProgramStartsAndShowsItsAboutBox) {
    Put("test_uskin_recorder.dll", root + "\\program\\USkin.dll");
    HWND main = Start("Brindlepot.exe", BRINDLEPOT_PROGRAM);
    ASSERT_TRUE(main);
    EXPECT_NE("", SaveScreenshotWhenPainted(main, "main_window"));

    struct Opening {
        const char* name;
        UINT key;  // that closes the box
    } const openings[] = {{"system menu", VK_ESCAPE}, {"Other Products", VK_RETURN}};
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        if (opening.key == VK_ESCAPE) {
            PostMessageA(main, WM_SYSCOMMAND, 16, 0);
        } else {
            driver::ClickDlgButton(main, 1008);
        }
        HWND box = WaitForProcessWindow("Brindlepot  1.1", process.dwProcessId);
        ASSERT_TRUE(box);
        EXPECT_EQ(main, GetWindow(box, GW_OWNER));
        EXPECT_FALSE(IsWindowEnabled(main));
        if (opening.key == VK_ESCAPE) {
            EXPECT_NE("", SaveScreenshotWhenPainted(box, "about_box_over_main_window"));
        }
        driver::PressKey(box, opening.key);
        EXPECT_TRUE(driver::WaitForWindowGone(box, 5000));
        EXPECT_TRUE(driver::WaitUntil([main] { return IsWindowEnabled(main) != FALSE; }, 5000));
    }
    CloseAndExpectEnd(main);
    EXPECT_EQ("loaded\nUSkinInit(null, null, \"soft.u3\") windows=0\n", ReadFile(log));
}
#endif

}  // namespace
