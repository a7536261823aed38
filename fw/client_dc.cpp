// CClientDC.
#include "client_dc.h"

#include "wnd.h"

// With a null wnd, GetDC returns the whole screen's context.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, m_hDC);
}
