// The Win32 names the engine uses, from the Windows headers, and the
// framework's message box.
#pragma once

#include <windows.h>
#include <shlwapi.h>

// Provided by the window framework in the window program, and by the
// brindlepot_alert library everywhere else.
// The window framework's afx_message_box.h declares it under the same guard,
// so a file may include both.
#ifndef BRINDLEPOT_AFX_MESSAGE_BOX_DECLARED
#define BRINDLEPOT_AFX_MESSAGE_BOX_DECLARED
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
#endif
