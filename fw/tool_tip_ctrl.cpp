// CToolTipCtrl.
#include "tool_tip_ctrl.h"

// Creates a tooltip window, ties it to the object by subclassing and drives it by messages. Create
// comes first, then AddTool, and the tips then depend on mouse messages passed to RelayEvent. The
// destructor separates window and object before destroying the window, so its last messages do not
// reach an object that is going away.
CToolTipCtrl::~CToolTipCtrl() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        ::DestroyWindow(UnsubclassWindow());
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    HWND hWnd = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (!hWnd)
        return FALSE;
    // This fails when the object already has a window; the new one would then have no object to
    // destroy it.
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR id) {
    TOOLINFOA info = {};
    // The size that common controls 5 and 6 both accept.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = wnd ? wnd->m_hWnd : nullptr;
    info.uId = id;
    // Without a rectangle the tool covers the client area as it is now and does not follow a later
    // resize.
    if (rect)
        info.rect = *rect;
    else if (info.hwnd)
        ::GetClientRect(info.hwnd, &info.rect);
    info.hinst = ::GetModuleHandleA(nullptr);
    info.lpszText = const_cast<char*>(text ? text : LPSTR_TEXTCALLBACKA);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void CToolTipCtrl::Activate(BOOL activate) {
    SendMessage(TTM_ACTIVATE, activate, 0);
}
