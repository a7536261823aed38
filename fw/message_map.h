// Message maps. A map is one member function, OnWndMsg, that compares the
// message against each entry in turn and calls the first handler that
// matches; unmatched messages go to the base class's map. Handlers are named
// as in the class (OnAddFiles) or with their class (CWinApp::OnHelp).
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(IDC_ADD, OnAdd)
//       ON_MESSAGE(WM_USER + 1, OnProgress)
//   END_MESSAGE_MAP()
#pragma once

#include <windows.h>

#include "point.h"

// A child's own notifications come back to it as WM_REFLECT_BASE + message
// before its parent's map sees them.
#define WM_REFLECT_BASE 0xBC00

// Leaves the access at protected, so members written after it in the class are protected until
// another label appears. The override needs a base class with a virtual OnWndMsg of this exact
// signature, and a class that declares the map must also define it with BEGIN_MESSAGE_MAP.
#define DECLARE_MESSAGE_MAP()                                                              \
protected:                                                                                 \
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

// Opens the body of OnWndMsg; the entries that follow become plain if statements in it, so their
// order decides which of two matching handlers runs. Once an entry returns TRUE, the later entries
// and the base map do not see the message. baseClass should be the direct base: naming one further
// up skips the maps of the classes between. The typedef carries it down to END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
    BOOL theClass::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) { \
        typedef baseClass TheBaseClass;                                                    \
        (void)wParam;                                                                      \
        (void)lParam;

// The class name in front of the call switches off virtual dispatch; without it the most derived
// OnWndMsg would run again and recurse without end. The entries above have not written *pResult
// when control gets here.
#define END_MESSAGE_MAP()                                                                  \
        return TheBaseClass::OnWndMsg(message, wParam, lParam, pResult);                   \
    }

// Window messages
#define ON_WM_SYSCOMMAND()                                                                 \
    if (message == WM_SYSCOMMAND) {                                                        \
        this->OnSysCommand(static_cast<UINT>(wParam), lParam);                             \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// The base map is not asked once OnPaint has run, so the handler has to validate the window
// itself, usually with BeginPaint and EndPaint; an update region left in place makes Windows send
// WM_PAINT again and again.
#define ON_WM_PAINT()                                                                      \
    if (message == WM_PAINT) {                                                             \
        this->OnPaint();                                                                   \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// The handler must return a handle type, whose pointer value becomes the result. A null handle
// also ends the search, with a result of 0.
#define ON_WM_QUERYDRAGICON()                                                              \
    if (message == WM_QUERYDRAGICON) {                                                     \
        *pResult = reinterpret_cast<LRESULT>(this->OnQueryDragIcon());                     \
        return TRUE;                                                                       \
    }

// The handler's answer becomes the message's result, where nonzero stops further cursor handling.
// FALSE still ends the search through the maps, so a handler that wants the base behaviour has to
// call it. wParam is the window under the cursor, which may be a child; LOWORD makes the hit-test
// code unsigned, so HTERROR (-2) comes out as 65534.
#define ON_WM_SETCURSOR()                                                                  \
    if (message == WM_SETCURSOR) {                                                         \
        *pResult = this->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),     \
                                     LOWORD(lParam), HIWORD(lParam));                      \
        return TRUE;                                                                       \
    }

// The casts to short keep the sign: with the mouse captured and 10 pixels left of the client area,
// LOWORD gives 65526, which the cast turns into -10. Without them such a point would seem to lie
// far to the right.
#define ON_WM_MOUSEMOVE()                                                                  \
    if (message == WM_MOUSEMOVE) {                                                         \
        this->OnMouseMove(static_cast<UINT>(wParam),                                       \
                          CPoint(static_cast<short>(LOWORD(lParam)),                 \
                                 static_cast<short>(HIWORD(lParam))));             \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// One entry takes every WM_TIMER that reaches it, so the handler has to tell timers apart by the
// ID. The ID is passed at pointer width, as it may be wider than 32 bits in a 64-bit program.
#define ON_WM_TIMER()                                                                      \
    if (message == WM_TIMER) {                                                             \
        this->OnTimer(static_cast<UINT_PTR>(wParam));                                      \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// Files dropped from the shell on a window that accepts them
// (CWnd::DragAcceptFiles); the handler owns the drop, see CDroppedFiles.
#define ON_WM_DROPFILES()                                                                  \
    if (message == WM_DROPFILES) {                                                         \
        this->OnDropFiles(reinterpret_cast<HDROP>(wParam));                                \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// Child windows still exist while OnDestroy runs, so their contents can be read from here. A base
// class's own handling of this message runs only if the handler calls it, because TRUE ends the
// search.
#define ON_WM_DESTROY()                                                                    \
    if (message == WM_DESTROY) {                                                           \
        this->OnDestroy();                                                                 \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// Commands: menu items and accelerators (no control), and a control's code 0
// (a push button's click, a notifying static's click); and control
// notifications by ID and code.
#define ON_COMMAND(id, memberFxn)                                                          \
    if (message == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id) &&                \
        (HIWORD(wParam) == 0 || lParam == 0)) {                                            \
        this->memberFxn();                                                                 \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// Both halves of wParam have to match: EN_CHANGE (0x0300) from control 1001 (0x03E9) arrives as
// 0x030003E9. The casts to WORD cut id and code to the 16 bits that the message carries, so an ID
// of -1 compares as 65535. lParam, the control's handle, is not looked at.
#define ON_CONTROL(code, id, memberFxn)                                                    \
    if (message == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id) &&                \
        HIWORD(wParam) == static_cast<WORD>(code)) {                                       \
        this->memberFxn();                                                                 \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// BN_CLICKED is 0, the code a menu item also sends, so a menu item with the same ID reaches this
// handler too. If ON_COMMAND names that ID as well, whichever entry stands first takes both.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// STN_CLICKED is 0 too, so this makes the same test as ON_BN_CLICKED; a static sends it only with
// the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// A single-line edit sends this for text set from code as well, so a handler that rewrites its own
// control is entered again before the first call returns.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

// Any message, handler LRESULT fn(WPARAM, LPARAM); used for user messages.
#define ON_MESSAGE(msg, memberFxn)                                                         \
    if (message == static_cast<UINT>(msg)) {                                               \
        *pResult = this->memberFxn(wParam, lParam);                                        \
        return TRUE;                                                                       \
    }

// WM_NOTIFY by code and control ID, handler void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(notifyCode, id, memberFxn)                                                     \
    if (message == WM_NOTIFY &&                                                            \
        reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(notifyCode) &&               \
        reinterpret_cast<NMHDR*>(lParam)->idFrom == static_cast<UINT_PTR>(id)) {           \
        *pResult = 0;                                                                      \
        this->memberFxn(reinterpret_cast<NMHDR*>(lParam), pResult);                        \
        return TRUE;                                                                       \
    }

// Reflected to the control itself: a WM_COMMAND notification code
// (handler void fn()), a WM_NOTIFY code (void fn(NMHDR*, LRESULT*)), and the
// WM_CTLCOLOR* messages (HBRUSH CtlColor(CDC*, UINT); a null brush leaves
// the message to the parent).
#define ON_CONTROL_REFLECT(code, memberFxn)                                                \
    if (message == WM_REFLECT_BASE + WM_COMMAND &&                                         \
        HIWORD(wParam) == static_cast<WORD>(code)) {                                       \
        this->memberFxn();                                                                 \
        *pResult = 0;                                                                      \
        return TRUE;                                                                       \
    }

// The message test comes first because lParam is known to be an NMHDR pointer only for this
// message; && keeps the second test from reading through some other value. Codes are compared
// unsigned: NM_CLICK, defined as 0U - 2, is 4294967294. The result is zeroed before the call so
// that the handler can overwrite it, and TRUE is returned whatever it writes. No ID is compared,
// as the control is handling its own notifications.
#define ON_NOTIFY_REFLECT(notifyCode, memberFxn)                                                 \
    if (message == WM_REFLECT_BASE + WM_NOTIFY &&                                          \
        reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(notifyCode)) {               \
        *pResult = 0;                                                                      \
        this->memberFxn(reinterpret_cast<NMHDR*>(lParam), pResult);                        \
        return TRUE;                                                                       \
    }

// The parent's own colours for its children, HBRUSH OnCtlColor(CDC*, CWnd*,
// UINT nCtlColor), after the child's reflected handler has declined.
#define ON_WM_CTLCOLOR()                                                                   \
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {                    \
        *pResult = reinterpret_cast<LRESULT>(                                              \
            this->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),               \
                             CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),             \
                             message - WM_CTLCOLORMSGBOX));                                \
        return TRUE;                                                                       \
    }

// Shifts the reflected range back to the CTLCOLOR_* numbers: a static's message is 0xBC00 + 0x0138
// = 0xBD38, and taking off 0xBC00 and 0x0132 leaves 6, CTLCOLOR_STATIC. A null brush writes no
// result and does not return, so the entries below and the base map are tried next. The brush is
// used after CtlColor returns, so it must outlive the call; one owned by a local object would be
// deleted too soon.
#define ON_WM_CTLCOLOR_REFLECT()                                                           \
    if (message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX &&                                  \
        message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {                                  \
        HBRUSH brush_ = this->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),     \
                                       message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX);     \
        if (brush_) {                                                                      \
            *pResult = reinterpret_cast<LRESULT>(brush_);                                  \
            return TRUE;                                                                   \
        }                                                                                  \
    }
