// CEdit: an edit control.
#pragma once

#include <windows.h>

#include "wnd.h"

// Turns its calls into edit-control messages and keeps no state of its own: text, selection and
// limit live in the control.
class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        // EM_SETSEL alone leaves the view where it was, so a caret outside it needs this second
        // message.
        if (!noScroll)
            SendMessage(EM_SCROLLCARET, 0, 0);
    }
    void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly, 0)); }
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0); }
};
