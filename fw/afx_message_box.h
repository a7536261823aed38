// AfxMessageBox: the framework's message box, captioned with the
// application's name (m_pszAppName).
#pragma once

#include <windows.h>

// Adds the exclamation icon when type names no icon, and is owned by the
// application's main window when there is one, also while a dialog is open
// over it: the main window stays disabled until both are closed. A dialog of
// the calling thread is disabled while the box shows; a worker's box leaves
// it usable. Callable from any thread. Returns the button pressed.
// The engine's platform header declares it too, under the same guard.
#ifndef BRINDLEPOT_AFX_MESSAGE_BOX_DECLARED
#define BRINDLEPOT_AFX_MESSAGE_BOX_DECLARED
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
#endif
// The text of string resource id as the message.
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = (UINT)-1);
