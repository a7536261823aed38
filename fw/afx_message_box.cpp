// AfxMessageBox.
#include "afx_message_box.h"

#include "afx_globals.h"
#include "afx_string.h"
#include "modal_owner.h"
#include "wnd.h"

namespace {

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    HWND hwnd = main ? main->m_hWnd : nullptr;
    if (!hwnd || !::IsWindow(hwnd))
        return nullptr;
    return ::GetAncestor(hwnd, GA_ROOT);
}

struct DialogSearch {
    HWND main;
    HWND found;
};

BOOL CALLBACK FindDialogOver(HWND hwnd, LPARAM lParam) {
    DialogSearch* search = reinterpret_cast<DialogSearch*>(lParam);
    if (::GetWindow(hwnd, GW_OWNER) != search->main || !::IsWindowVisible(hwnd) || !::IsWindowEnabled(hwnd))
        return TRUE;
    char className[8] = "";
    ::GetClassNameA(hwnd, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

// The dialog open over the main window that the user works in (the About
// box, an open-file dialog), or NULL.
HWND DialogOver(HWND main) {
    DialogSearch search = {main, nullptr};
    ::EnumWindows(FindDialogOver, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int AfxMessageBox(const char* text, UINT type, UINT) {
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    HWND main = MainWindow();
    HWND dialog = main ? DialogOver(main) : nullptr;
    // A box of the dialog's own thread (a link of the About box that failed)
    // answers that dialog, which waits for it; a worker's box leaves it
    // usable.
    bool dialogWaits = dialog && ::GetWindowThreadProcessId(dialog, nullptr) == ::GetCurrentThreadId();
    int result;
    {
        // The main window stays disabled after the box while the dialog is
        // still open over it.
        CModalOwner overMain(main);
        CModalOwner overDialog(dialogWaits ? dialog : nullptr);
        result = ::MessageBoxA(main, text, AfxGetAppName(), type);
    }
    // The system hands the activation to the box's owner, which cannot take
    // input while the dialog is open: the dialog gets it back.
    if (dialog && ::IsWindow(dialog) && ::IsWindowVisible(dialog))
        ::SetForegroundWindow(dialog);
    return result;
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    CString text;
    text.LoadString(idPrompt);
    return AfxMessageBox(text, type, helpId);
}
