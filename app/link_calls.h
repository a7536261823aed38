// The system calls through which the links open their targets. The program
// always uses the system's own; tests put recorders in to see what a link
// asks for and to make an open fail on purpose.
#pragma once

#include "afx.h"

struct LinkCalls {
    HINSTANCE(WINAPI* pfnShellExecute)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                       LPCSTR directory, INT showCmd);
    UINT(WINAPI* pfnWinExec)(LPCSTR commandLine, UINT showCmd);
    // The key under which the ".htm" open command is looked up.
    HKEY hClassesRoot;
};

// ShellExecuteA, WinExec and HKEY_CLASSES_ROOT unless a test has changed them.
extern LinkCalls g_linkCalls;
