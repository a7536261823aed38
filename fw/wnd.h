// CWnd: a window object. A CWnd does not copy its window: it holds the handle,
// and once subclassed it receives the window's messages through its message
// map. Most members are one-call shims over the window manager.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "afx_string.h"
#include "cmd_target.h"
#include "message_map.h"
#include "point.h"
#include "rect.h"

class CDataExchange;
class CDC;
class CFont;
class CMenu;

class CWnd : public CCmdTarget {
public:
    CWnd();
    explicit CWnd(HWND hWnd);  // an unmapped wrapper, as for wndTop
    ~CWnd() override;

    HWND m_hWnd;

    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The object that owns hWnd, or else a temporary wrapper that lives until
    // the calling thread ends. NULL for a NULL handle.
    static CWnd* FromHandle(HWND hWnd);
    // The object that owns hWnd, or NULL.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Maps hWnd to this object without taking its messages.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Maps hWnd to this object, calls PreSubclassWindow and then routes the
    // window's messages through this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    BOOL DestroyWindow();

    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window's last message; the object no longer has a window.
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* pDX);

    // Offers pMsg to PreTranslateMessage of the object of the window it is for
    // and then of each parent up to hWndStop. TRUE when one of them took it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // The previous window procedure with the message now being handled.
    LRESULT Default();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;

    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    int GetWindowText(char* buffer, int maxCount) const;
    int GetWindowTextLength() const;

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL ShowWindow(int cmdShow);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsIconic() const;
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);

    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ScreenToClient(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rectUpdate = nullptr, HRGN rgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    CMenu* GetSystemMenu(BOOL revert) const;
    CFont* GetFont() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    CWnd* SetCapture();
    static CWnd* GetCapture();

    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Lets the shell drop files and folders on the window and on its
    // children that do not take them themselves: they arrive as WM_DROPFILES
    // (ON_WM_DROPFILES), also when the program runs elevated.
    void DragAcceptFiles(BOOL accept = TRUE);

    // Caption NULL shows the program file's name without extension.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

protected:
    // Default handlers for the message-map entries: each passes the message on.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnDropFiles(HDROP hDropInfo);

    // Hands WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* to the sending child's
    // object as WM_REFLECT_BASE + message. TRUE when the child handled it.
    BOOL ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The window's procedure before it was subclassed.
    WNDPROC m_pfnSuper;

private:
    friend LRESULT CALLBACK FwWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;

    void MapHandle(HWND hWnd);
    void UnmapHandle();
    bool m_bTemporary;
};

LRESULT CALLBACK FwWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
