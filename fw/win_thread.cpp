// CWinThread: the thread starts suspended so that its object is complete
// before the function runs; the object goes when the function returns.
#include "win_thread.h"

#include <process.h>

#include "exception.h"

// Runs one function on a new thread and ties an object to the thread's handle. AfxBeginThread
// creates the thread suspended, stores handle and ID, sets the priority and then resumes it.
// ThreadEntry calls the function, turns an exception into exit code -1 and deletes the object if
// m_bAutoDelete is set; the destructor closes the handle.
CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param)
    : m_hThread(nullptr), m_nThreadID(0), m_bAutoDelete(TRUE), m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread() {
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() {
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread() {
    return ::SuspendThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority) {
    return ::SetThreadPriority(m_hThread, priority);
}

unsigned __stdcall CWinThread::ThreadEntry(void* self) {
    CWinThread* thread = static_cast<CWinThread*>(self);
    UINT code = 0;
    // No exception may leave the thread.
    try {
        code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    } catch (CException* e) {
        e->Delete();
        code = static_cast<UINT>(-1);
    } catch (...) {
        code = static_cast<UINT>(-1);
    }
    // Read only after the function returns. If the flag was cleared by then, the object stays and
    // its holder must delete it.
    if (thread->m_bAutoDelete)
        delete thread;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security) {
    if (!proc)
        return nullptr;
    CWinThread* thread = new CWinThread(proc, param);
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(security, stackSize, &CWinThread::ThreadEntry, thread,
                                      CREATE_SUSPENDED, &id);
    if (handle == 0) {
        // No thread was started that could delete the object.
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = id;
    if (priority != THREAD_PRIORITY_NORMAL)
        ::SetThreadPriority(thread->m_hThread, priority);
    // A caller that passes CREATE_SUSPENDED gets the object before the function runs and can clear
    // m_bAutoDelete before calling ResumeThread.
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(thread->m_hThread);
    return thread;
}
