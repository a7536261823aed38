// CModalOwner with runs starting and ending on many threads at once, each
// ending as the system's boxes do (enabling the owner on the way out): the
// owner ends in the state it had before the first run.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "modal_owner.h"

namespace {

const int kThreads = 4;
const int kRunsPerThread = 100;

// Runs nested two deep, the inner one enabling the owner before it ends as
// a message box does when it closes.
void Runs(HWND owner, std::atomic<int>* done) {
    for (int i = 0; i < kRunsPerThread; ++i) {
        CModalOwner outer(owner);
        {
            CModalOwner inner(owner);
            ::EnableWindow(owner, TRUE);
        }
    }
    ++*done;
}

}  // namespace

TEST(ModalOwner, ManyThreadsLeaveTheOwnerAsItWas) {
    HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    for (BOOL before : {TRUE, FALSE}) {
        SCOPED_TRACE(before);
        ::EnableWindow(owner, before);
        std::atomic<int> done(0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(Runs, owner, &done);
        // EnableWindow from the other threads waits for this one, which
        // owns the window: it takes their messages until they are through.
        while (done < kThreads) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(before, ::IsWindowEnabled(owner));
    }
    // And on this thread alone, a run that the system ends early.
    ::EnableWindow(owner, TRUE);
    {
        CModalOwner dialog(owner);
        EXPECT_FALSE(::IsWindowEnabled(owner));
        {
            CModalOwner box(owner);
            ::EnableWindow(owner, TRUE);
        }
        EXPECT_FALSE(::IsWindowEnabled(owner));
        dialog.End();
        EXPECT_TRUE(::IsWindowEnabled(owner));
    }
    EXPECT_TRUE(::IsWindowEnabled(owner));
    ::DestroyWindow(owner);
}
