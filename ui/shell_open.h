// The window's calls into the shell that open folders, pages and the help
// file. They all go through one pointer so that the tests can watch them;
// the program itself always calls the shell.
#pragma once

#include "afx.h"

typedef HINSTANCE(WINAPI* ShellOpenFn)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                       INT showCmd);

// ShellExecuteA unless a test has put its own recorder here.
extern ShellOpenFn g_pfnShellOpen;
