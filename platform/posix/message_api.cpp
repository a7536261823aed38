// Messages to the in-process stand-in of a window, and the message box,
// which on Linux is a line on standard error.
#include "win32_api.h"

#include <cstdio>

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return window != nullptr ? window->OnMessage(message, wParam, lParam) : 0;
}

int AfxMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    std::fprintf(stderr, "%s\n", text);
    return IDOK;
}
