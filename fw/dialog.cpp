// CDialog: creation, the modal loop and the default OK and Cancel handling.
#include "dialog.h"

#include "afx_globals.h"
#include "modal_owner.h"

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId), m_pParentWnd(parent), m_bModalRunning(FALSE), m_nModalResult(-1) {}

CDialog::~CDialog() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        HWND hWnd = UnsubclassWindow();
        ::DestroyWindow(hWnd);
    }
}

HWND CDialog::FindOwner() const {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this)
            owner = main->m_hWnd;
    }
    if (!owner || !::IsWindow(owner))
        return nullptr;
    // Only a top-level window can own a dialog.
    return ::GetAncestor(owner, GA_ROOT);
}

// The dialog's window is subclassed as it receives WM_INITDIALOG, so that all
// later messages go through the object's map; what the map leaves goes back
// to the system's dialog procedure, which asks this procedure again and gets
// FALSE, meaning "default handling".
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog || FromHandlePermanent(hWnd))
        return TRUE;
    dialog->SubclassWindow(hWnd);
    return FwWindowProc(hWnd, message, wParam, lParam);
}

INT_PTR CDialog::DoModal() {
    HWND owner = FindOwner();
    CModalOwner modal(owner);

    m_nModalResult = -1;
    m_bModalRunning = TRUE;
    HWND hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), owner,
                                     &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hWnd && m_bModalRunning) {
        if (!::IsWindowVisible(hWnd))
            ::ShowWindow(hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }
    m_bModalRunning = FALSE;

    // The owner comes back before the dialog goes, so that it is the one
    // activated (unless another run, a worker's message box say, still
    // stands over it).
    modal.End();
    if (hWnd && ::IsWindow(hWnd)) {
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (owner && ::GetActiveWindow() == hWnd)
            ::SetActiveWindow(owner);
        ::DestroyWindow(hWnd);
    }
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        UnsubclassWindow();
    m_hWnd = nullptr;
    return m_nModalResult;
}

void CDialog::RunModalLoop() {
    MSG msg;
    while (m_bModalRunning) {
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1)
            break;
        if (got == 0) {
            // Leave the quit request for the loop outside this one.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (WalkPreTranslateTree(m_hWnd, &msg))
            continue;
        if (m_hWnd && ::IsDialogMessageA(m_hWnd, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    if (m_bModalRunning) {
        m_bModalRunning = FALSE;
        // Wakes the loop if it is waiting.
        if (m_hWnd)
            ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            *result = 0;
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            *result = 0;
            return TRUE;
        }
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
