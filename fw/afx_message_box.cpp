// AfxMessageBox.
#include "afx_message_box.h"

#include "afx_globals.h"
#include "afx_string.h"
#include "wnd.h"

namespace {

// The main window, or the popup it last had active (an open About box, say),
// so that the box is modal to whatever the user is looking at.
HWND MessageBoxOwner() {
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : nullptr;
    if (!owner || !::IsWindow(owner))
        return nullptr;
    owner = ::GetAncestor(owner, GA_ROOT);
    HWND popup = ::GetLastActivePopup(owner);
    if (popup && popup != owner && ::IsWindowVisible(popup) && ::IsWindowEnabled(popup))
        return popup;
    return owner;
}

}  // namespace

int AfxMessageBox(const char* text, UINT type, UINT) {
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    return ::MessageBoxA(MessageBoxOwner(), text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    CString text;
    text.LoadString(idPrompt);
    return AfxMessageBox(text, type, helpId);
}
