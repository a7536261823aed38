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

TEST_F(MessageBoxTest, AfxMessageBoxHasTheAppNameAnIconAndTheMainWindowAsOwner) {
    EXPECT_STREQ(kAppName, AfxGetAppName());
    Drive([&](HWND hDlg) {
        driver::ClickDlgButton(hDlg, IDC_AFX_BOX);
        driver::MessageBoxInfo box = driver::WaitForMessageBox(kAppName);
        ASSERT_NE(nullptr, box.hWnd);
        EXPECT_EQ("Afx text", box.text);
        EXPECT_TRUE(box.hasIcon);
        EXPECT_EQ(hDlg, box.owner);
        EXPECT_FALSE(::IsWindowEnabled(hDlg));
        driver::SaveScreenshot(box.hWnd, "fw_afx_message_box");
        driver::CloseMessageBox(box.hWnd);
        EXPECT_TRUE(m_log.WaitFor("afx:" + std::to_string(IDOK)));
        driver::PressKey(hDlg, VK_ESCAPE);
    });
}

TEST_F(MessageBoxTest, AWindowsOwnMessageBoxHasTheDefaultNameAndNoIcon) {
    Drive([&](HWND hDlg) {
        driver::ClickDlgButton(hDlg, IDC_OWN_BOX);
        // Not the application name that InitInstance set: the name recorded
        // at start-up.
        driver::MessageBoxInfo box = driver::WaitForMessageBox("fw_tests");
        ASSERT_NE(nullptr, box.hWnd);
        EXPECT_EQ("Own text", box.text);
        EXPECT_FALSE(box.hasIcon);
        EXPECT_EQ(hDlg, box.owner);
        driver::CloseMessageBox(box.hWnd);
        EXPECT_TRUE(m_log.WaitFor("own:" + std::to_string(IDOK)));
        driver::PressKey(hDlg, VK_ESCAPE);
    });
}

TEST_F(MessageBoxTest, AWorkerThreadsAfxMessageBoxIsOwnedByTheMainWindow) {
    Drive([&](HWND hDlg) {
        driver::ClickDlgButton(hDlg, IDC_WORKER_BOX);
        driver::MessageBoxInfo box = driver::WaitForMessageBox(kAppName);
        ASSERT_NE(nullptr, box.hWnd);
        EXPECT_EQ("Worker text", box.text);
        EXPECT_TRUE(box.hasIcon);
        EXPECT_EQ(hDlg, box.owner);
        driver::CloseMessageBox(box.hWnd);
        EXPECT_TRUE(m_log.WaitFor("worker:" + std::to_string(IDOK)));
        EXPECT_EQ(1, m_log.Count("worker:own-thread"));
        driver::PressKey(hDlg, VK_ESCAPE);
    });
}

TEST_F(MessageBoxTest, ADialogWithoutParentIsOwnedByTheMainWindowAndDisablesIt) {
    Drive([&](HWND hDlg) {
        driver::ClickDlgButton(hDlg, IDC_INNER);
        HWND inner = driver::WaitForWindow("Inner test");
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ(hDlg, ::GetWindow(inner, GW_OWNER));
        EXPECT_FALSE(::IsWindowEnabled(hDlg));

        // A framework box raised while the inner dialog is up (here from a
        // worker) belongs to the inner dialog, so the user cannot reach the
        // dialog behind the box.
        AfxBeginThread([](LPVOID) -> UINT { return static_cast<UINT>(AfxMessageBox("Over inner")); }, nullptr);
        driver::MessageBoxInfo box = driver::WaitForMessageBox(kAppName);
        ASSERT_NE(nullptr, box.hWnd);
        EXPECT_EQ("Over inner", box.text);
        EXPECT_EQ(inner, box.owner);
        EXPECT_FALSE(::IsWindowEnabled(inner));
        driver::CloseMessageBox(box.hWnd);
        EXPECT_TRUE(driver::WaitUntil([&] { return ::IsWindowEnabled(inner) != FALSE; }));

        driver::PressKey(inner, VK_ESCAPE);
        EXPECT_TRUE(m_log.WaitFor("inner:" + std::to_string(IDCANCEL)));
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
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(job.done, 200));
    thread->ResumeThread();  // the object may be gone from here on
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(job.done, 10000));
    EXPECT_EQ(id, job.thread);
    EXPECT_NE(::GetCurrentThreadId(), job.thread);
    EXPECT_EQ(1, job.runs);

    EXPECT_EQ(nullptr, AfxBeginThread(nullptr, nullptr));
    ::CloseHandle(job.done);
}
