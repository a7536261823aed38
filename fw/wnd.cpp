// CWnd: the handle-to-object map, subclassing, the window procedure that
// feeds the message maps, reflection, and the shims.
#include "wnd.h"

#include <map>
#include <memory>

#include "afx_globals.h"
#include "data_exchange.h"
#include "dc.h"
#include "exception.h"
#include "font.h"
#include "menu.h"
#include "modal_owner.h"

namespace {

// The window property that points a window at its object.
const char kObjectProp[] = "Brindlepot.CWnd";

// The message each thread is handling now, for Default().
struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Zeros stand for no message; FwWindowProc fills this before it calls an object.
thread_local CurrentMessage t_current = {nullptr, 0, 0, 0};

// Wrappers handed out by FromHandle for windows without an object.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWindows() {
    // Being per thread, the map needs no lock, but a wrapper's pointer holds only as long as the
    // thread that asked for it.
    thread_local std::map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

}  // namespace

// These four hold special HWND values for SetWindowPos, not windows. The constructor marks them
// temporary, so their destructors leave the values alone.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_bTemporary(false) {}

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(nullptr), m_bTemporary(true) {}

// The window outlives the object: it gets its former procedure back but is not destroyed. A
// temporary wrapper has nothing to undo.
CWnd::~CWnd() {
    if (m_bTemporary || !m_hWnd)
        return;
    // The object goes first: the window must not call into it any more.
    if (FromHandlePermanent(m_hWnd) == this)
        UnsubclassWindow();
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    // The pointer is kept on the window and not in a per-thread map, so an object mapped on one
    // thread is found from another.
    return static_cast<CWnd*>(::GetPropA(hWnd, kObjectProp));
}

// Prefers the mapped object and otherwise hands out this thread's wrapper, made on the first
// request. The map owns the wrapper, so callers must not delete it.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd))
        return permanent;
    std::unique_ptr<CWnd>& temporary = TemporaryWindows()[hWnd];
    if (!temporary)
        temporary.reset(new CWnd(hWnd));
    return temporary.get();
}

void CWnd::MapHandle(HWND hWnd) {
    m_hWnd = hWnd;
    ::SetPropA(hWnd, kObjectProp, this);
    // This frees the thread's temporary wrapper for hWnd, so a pointer that FromHandle gave out
    // earlier must not be used after the window gets its object.
    TemporaryWindows().erase(hWnd);
}

void CWnd::UnmapHandle() {
    // The property is removed only while it still points here, so an object does not unmap another
    // that has taken its place.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        ::RemovePropA(m_hWnd, kObjectProp);
}

// Keeps one object per window and one window per object: a NULL handle, an object in use and a
// window already mapped are refused. The window procedure is not changed; SubclassWindow does
// that.
BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    MapHandle(hWnd);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    UnmapHandle();
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd))
        return FALSE;
    // The override runs with m_hWnd set and the object mapped, but before the procedure is
    // replaced.
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FwWindowProc)));
    // A window already running FwWindowProc leaves m_pfnSuper null. Stored there, FwWindowProc
    // would be called by DefWindowProc and lead back to WindowProc without end.
    if (old != &FwWindowProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

// Undoes SubclassWindow and returns the handle, so that a caller can still destroy the window once
// the object has let go of it.
HWND CWnd::UnsubclassWindow() {
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    // The old procedure goes back only while FwWindowProc is the outermost one. If another
    // subclass was put on later, writing here would cut it out of the chain.
    if (m_pfnSuper &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &FwWindowProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    // FwWindowProc unmaps the object during this call, and an override of PostNcDestroy may delete
    // it, so no member is used afterwards.
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::PostNcDestroy() {}

void CWnd::DoDataExchange(CDataExchange*) {}

// Offers the message to the mapped objects from its target window outwards until one returns TRUE.
// For a key in a dialog's edit control, the control is asked first and then the dialog. A message
// without a window ends the walk at once.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd; ) {
        if (CWnd* wnd = FromHandlePermanent(hWnd)) {
            if (wnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
        // The walk stops at a window without WS_CHILD because GetParent would return its owner
        // there, and the owner must not see the popup's messages.
        if (hWnd == hWndStop || !(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
            break;
        hWnd = ::GetParent(hWnd);
    }
    return FALSE;
}

// The base answer: FALSE tells WindowProc that no handler took the message, so it goes on to
// DefWindowProc.
BOOL CCmdTarget::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

// Offers a control's notification to the control's own object, under the number WM_REFLECT_BASE +
// message, before the parent looks at it. TRUE means the control took it and the parent's handlers
// are skipped.
BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND child = nullptr;
    if (message == WM_COMMAND)
        child = reinterpret_cast<HWND>(lParam);
    else if (message == WM_NOTIFY && lParam)
        child = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        child = reinterpret_cast<HWND>(lParam);
    // A WM_COMMAND from a menu or an accelerator has lParam 0, so there is no control to ask.
    if (!child || child == m_hWnd)
        return FALSE;
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd)
        return FALSE;
    *result = 0;
    return wnd->OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, &result))
        return result;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed control still needs its original procedure for its own drawing and input.
    // CallWindowProcA is used because the stored value may be a special handle instead of a
    // function address.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Passes on the message this thread is handling, with the parameters it arrived with, so values a
// handler has changed locally do not count. It makes sense only inside a handler.
LRESULT CWnd::Default() {
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

// Finds the object through the window's property and runs its WindowProc; a window with no object
// gets the system's default handling.
LRESULT CALLBACK FwWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    // A handler may send messages that enter this function again on the same thread. Without the
    // saved copy, the outer handler's later Default() would pass on the inner message.
    CurrentMessage saved = t_current;
    t_current = {hWnd, message, wParam, lParam};
    // Remains 0 when the handler throws, and the sender then gets 0.
    LRESULT result = 0;
    // No exception may cross into the window manager.
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Both catch blocks fall through to here, so the outer message comes back after an exception
    // too.
    t_current = saved;

    // WM_NCDESTROY is the last message a window gets. The handler may have deleted the object, so
    // wnd is only compared with the property before it is used.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) {
        wnd->UnsubclassWindow();
        // Comes last, after the unmapping, so that an override may delete the object.
        wnd->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

// A missing control gives NULL. One without an object gives a plain CWnd wrapper, so a cast to a
// derived class is right only for a mapped control.
CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

void CWnd::SetDlgItemText(int id, const char* text) {
    ::SetDlgItemTextA(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    // Emptied first, so a missing control gives an empty text and 0 instead of the old contents.
    text.Empty();
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (item)
        FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

// Asks for the owner explicitly, since the system's GetParent returns the parent for a child
// window.
CWnd* CWnd::GetOwner() const {
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

// GA_ROOT follows parents and not owners: for a button in an owned dialog the answer is the
// dialog.
CWnd* CWnd::GetTopLevelParent() const {
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

void CWnd::SetWindowText(const char* text) {
    ::SetWindowTextA(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const {
    // The reported length can exceed the text that is then copied, so the string's final length is
    // left to ReleaseBuffer.
    int length = ::GetWindowTextLengthA(m_hWnd);
    char* buffer = text.GetBuffer(length);
    ::GetWindowTextA(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowText(char* buffer, int maxCount) const {
    return ::GetWindowTextA(m_hWnd, buffer, maxCount);
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthA(m_hWnd);
}

// The result tells whether the window was disabled before, not whether the call succeeded.
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

// The result tells whether the window was visible before.
BOOL CWnd::ShowWindow(int cmdShow) {
    return ::ShowWindow(m_hWnd, cmdShow);
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

namespace {

// Removes bits before adding, so a bit named in both ends up set: style 6, remove 4, add 1 gives
// 3. FALSE means that nothing changed, and the window is then left untouched.
BOOL ModifyLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, index));
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, index, static_cast<LONG_PTR>(changed));
    // Frame styles are cached by the system and show only after a SetWindowPos with
    // SWP_FRAMECHANGED, which the caller passes in swpFlags. The fixed flags keep size, place,
    // order and activation.
    if (swpFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

// The rectangle goes in as its two corner points in one call, which lets the system keep left and
// right in order for a mirrored window.
void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A NULL insertAfter equals HWND_TOP and raises the window unless flags holds SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area;
    // A hidden or minimized owner gives no useful place, so the window is centered in the primary
    // monitor's work area instead.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // An area from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350. A window
    // 1000 wide gives 0, starting left of the area.
    int x = area.left + ((area.right - area.left) - (rc.right - rc.left)) / 2;
    int y = area.top + ((area.bottom - area.top) - (rc.bottom - rc.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT rectUpdate, HRGN rgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, rectUpdate, rgnUpdate, flags);
}

// Returns the previous icon's handle and frees neither icon.
HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr),
                   MAKELPARAM(redraw, 0));
}

// Needs a matching ReleaseDC on the same window and thread.
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc)
        return 0;
    // Read before ForgetHandle, after which dc may no longer be valid.
    HDC hdc = dc->m_hDC;
    CDC::ForgetHandle(hdc);
    return ::ReleaseDC(m_hWnd, hdc);
}

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    // Returned whenever DoDataExchange returns, so an override can report a failure to the caller
    // only by an exception.
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL accept) {
    ::DragAcceptFiles(m_hWnd, accept);
    if (!accept)
        return;
    // An elevated program takes no messages from the shell that runs at a
    // lower level unless it lets them through: the drop itself, and the
    // message in which the system hands over the dropped names.
    const UINT kCopyGlobalData = 0x0049;
    // The filter is opened for this window alone; other windows of the process are not affected.
    for (UINT message : {static_cast<UINT>(WM_DROPFILES), static_cast<UINT>(WM_COPYDATA), kCopyGlobalData})
        ::ChangeWindowMessageFilterEx(m_hWnd, message, MSGFLT_ALLOW, nullptr);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    // The run is counted on the top-level window, since m_hWnd may be a child. The destructor acts
    // after MessageBoxA has returned and enabled its owner, so the window is disabled again if
    // another run remains.
    CModalOwner modal(m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr);
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetDefaultAppName(), type);
}

// Like the handlers below that call Default(), this ignores its arguments and passes on the
// original message, so an override can call it to get the standard behavior.
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::OnPaint() {
    Default();
}

HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnTimer(UINT_PTR) {
    Default();
}

void CWnd::OnDestroy() {
    Default();
}

// The handle is freed here, so an override must read the dropped names before calling this, or
// call DragFinish itself instead.
void CWnd::OnDropFiles(HDROP hDropInfo) {
    // No one takes the drop: let go of it.
    ::DragFinish(hDropInfo);
}
