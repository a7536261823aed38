// The Win32 names the engine uses, from the Windows headers, and the
// framework's message box.
#pragma once

#include <windows.h>
#include <shlwapi.h>

// Provided by the window framework in the window program, and by the
// brindlepot_alert library everywhere else.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
