// The two kinds of message box: the framework's (application name, an
// exclamation icon when none is named, owned by the main window, from any
// thread) and a window's own (the program file's name, no icon added); and
// dialogs opened over the main window, which they own and disable.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "routing_dlg.h"
#include "test_driver.h"

namespace {

const char kAppName[] = "Brindlepot 1.2";

// The application object as the program sets it up: renamed, with the
// routing dialog as its main window.
class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxTest() : m_dlg(m_log) {
        free(const_cast<char*>(m_app.m_pszAppName));
        m_app.m_pszAppName = _strdup(kAppName);
        m_app.m_pMainWnd = &m_dlg;
    }

    INT_PTR Drive(const std::function<void(HWND)>& script) {
        std::string problem;
        INT_PTR result = driver::DriveModal([&] { return m_dlg.DoModal(); }, "Routing test", script, &problem);
        EXPECT_EQ("", problem);
        return result;
    }

    CWinApp m_app;
    EventLog m_log;
    CRoutingDlg m_dlg;
};

}  // namespace

TEST(AppName, DefaultsToTheProgramFileNameWithoutExtension) {
    EXPECT_STREQ("fw_tests", AfxGetDefaultAppName());
    CWinApp app;
    EXPECT_STREQ("fw_tests", app.m_pszAppName);
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_EQ(nullptr, AfxGetMainWnd());
}

// The framework's box, from the window's thread or a worker's, has the
// application name and an icon; a window's own box has the name recorded at
// start-up (not the one InitInstance set) and no icon added. The main window
// owns each, and is disabled while it shows.
TEST_F(MessageBoxTest, EachKindOfBoxHasItsCaptionIconAndTheMainWindowAsOwner) {
    EXPECT_STREQ(kAppName, AfxGetAppName());
    struct Case {
        int command;
        const char* caption;
        const char* text;
        bool icon;
        const char* done;
    } const cases[] = {
        {IDC_AFX_BOX, kAppName, "Afx text", true, "afx:1"},
        {IDC_OWN_BOX, "fw_tests", "Own text", false, "own:1"},
        {IDC_WORKER_BOX, kAppName, "Worker text", true, "worker:1"},
    };
    Drive([&](HWND hDlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            driver::ClickDlgButton(hDlg, c.command);
            driver::MessageBoxInfo box = driver::WaitForMessageBox(c.caption);
            ASSERT_NE(nullptr, box.hWnd);
            EXPECT_EQ(c.text, box.text);
            EXPECT_EQ(c.icon, box.hasIcon);
            EXPECT_EQ(hDlg, box.owner);
            EXPECT_FALSE(::IsWindowEnabled(hDlg));
            if (c.command == IDC_AFX_BOX)
                driver::SaveScreenshot(box.hWnd, "fw_afx_message_box");
            driver::CloseMessageBox(box.hWnd);
            EXPECT_TRUE(m_log.WaitFor(c.done));
        }
        EXPECT_EQ(1, m_log.Count("worker:own-thread"));
        driver::PressKey(hDlg, VK_ESCAPE);
    });
}

// Framework boxes raised while a dialog is open over the main window are
// owned by the main window all the same, and the main window stays disabled
// until the last of them and the dialog are gone, in whichever order they
// close. A worker's box leaves the dialog usable; a box of the dialog's own
// thread disables it while it shows.
TEST_F(MessageBoxTest, BoxesOverAnOpenDialogBelongToTheMainWindowWhichStaysDisabled) {
    Drive([&](HWND hDlg) {
        driver::ClickDlgButton(hDlg, IDC_INNER);
        HWND inner = driver::WaitForWindow("Inner test");
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ(hDlg, ::GetWindow(inner, GW_OWNER));
        EXPECT_FALSE(::IsWindowEnabled(hDlg));

        struct Case {
            int command;
            const char* text;
            const char* done;
            bool innerUsable;
        };
        const Case cases[] = {
            {IDC_WORKER_BOX, "Worker text", "worker:1", true},
            {IDC_AFX_BOX, "Afx text", "afx:1", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            driver::PostCommand(hDlg, c.command);
            driver::MessageBoxInfo box = driver::WaitForMessageBox(kAppName);
            ASSERT_NE(nullptr, box.hWnd);
            EXPECT_EQ(c.text, box.text);
            EXPECT_EQ(hDlg, box.owner);
            EXPECT_FALSE(::IsWindowEnabled(hDlg));
            EXPECT_EQ(c.innerUsable, ::IsWindowEnabled(inner) != FALSE);
            driver::CloseMessageBox(box.hWnd);
            ASSERT_TRUE(m_log.WaitFor(c.done));
            EXPECT_FALSE(::IsWindowEnabled(hDlg));
            EXPECT_TRUE(::IsWindowEnabled(inner));
        }

        // The dialog closes first: the main window waits for the box.
        driver::PostCommand(hDlg, IDC_WORKER_BOX);
        driver::MessageBoxInfo box = driver::WaitForMessageBox(kAppName);
        ASSERT_NE(nullptr, box.hWnd);
        driver::PressKey(inner, VK_ESCAPE);
        EXPECT_TRUE(m_log.WaitFor("inner:" + std::to_string(IDCANCEL)));
        EXPECT_FALSE(::IsWindowEnabled(hDlg));
        driver::CloseMessageBox(box.hWnd);
        EXPECT_TRUE(m_log.WaitFor("worker:1", 2));
        EXPECT_TRUE(::IsWindowEnabled(hDlg));
        driver::PressKey(hDlg, VK_ESCAPE);
    });
}

TEST(WorkerThread, RunsTheFunctionWithItsParameterOnceStarted) {
    struct Job {
        HANDLE done;
        DWORD thread;
        int runs;
    } job = {::CreateEventA(nullptr, TRUE, FALSE, nullptr), 0, 0};
    auto proc = [](LPVOID param) -> UINT {
        Job* job = static_cast<Job*>(param);
        job->thread = ::GetCurrentThreadId();
        ++job->runs;
        ::SetEvent(job->done);
        return 0;
    };

    // Suspended: nothing runs until it is resumed.
    CWinThread* thread = AfxBeginThread(proc, &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    EXPECT_NE(nullptr, thread->m_hThread);
    EXPECT_TRUE(thread->m_bAutoDelete);
    DWORD id = thread->m_nThreadID;
    EXPECT_EQ(0, job.runs);
    // Resuming finds the thread suspended once; the object may be gone from
    // here on.
    EXPECT_EQ(1u, thread->ResumeThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(job.done, 10000));
    EXPECT_EQ(id, job.thread);
    EXPECT_NE(::GetCurrentThreadId(), job.thread);
    EXPECT_EQ(1, job.runs);

    EXPECT_EQ(nullptr, AfxBeginThread(nullptr, nullptr));
    ::CloseHandle(job.done);
}
