// CWinThread and AfxBeginThread: worker threads that run one function.
#pragma once

#include <windows.h>

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread {
public:
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int priority);

    HANDLE m_hThread;
    DWORD m_nThreadID;
    // TRUE: the object deletes itself when the thread ends; the caller must
    // not touch it after the thread may have run.
    BOOL m_bAutoDelete;

private:
    static unsigned __stdcall ThreadEntry(void* self);

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
};

// Starts proc(param) on a new thread whose object deletes itself when the
// thread ends. flags may hold CREATE_SUSPENDED. NULL when the thread cannot
// be started.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
