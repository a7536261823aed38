// The console's control handler runs in a thread of its own; returning from
// it would let the system end the program without the clean-up, so it ends
// the program itself.
#include "interrupt.h"

#include <windows.h>

#include <utility>

namespace {

std::function<void()>* g_cleanUp = nullptr;

BOOL WINAPI OnControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (g_cleanUp != nullptr)
            (*g_cleanUp)();
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    return FALSE;
}

}  // namespace

void HandleInterrupts(std::function<void()> cleanUp)
{
    // Lives as long as the program: the handler may run at any moment.
    g_cleanUp = new std::function<void()>(std::move(cleanUp));
    SetConsoleCtrlHandler(OnControl, TRUE);
}
