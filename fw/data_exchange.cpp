// DDX_Control.
#include "data_exchange.h"

#include "wnd.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd)
        return;
    HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // An id the dialog does not have leaves rControl without a window.
    if (control)
        rControl.SubclassWindow(control);
}
