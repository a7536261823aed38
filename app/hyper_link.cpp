// CHyperLink: colours, font, size, cursor, tooltip, hover tracking and the
// click that opens the link's target.
#include "hyper_link.h"

#include <string.h>

#include "link_calls.h"

// Turns a static control into a link by subclassing it. Binding the control fixes the target,
// underlined font, size, cursor and tooltip; after that, messages drive everything. Mouse moves
// and clicks set the hover and visited flags, and the next paint picks a colour from them. A click
// goes to the shell first and then to the registered web page program, and a failure of both ends
// in a message box. Both launches and the registry lookup go through this table.
LinkCalls g_linkCalls = {ShellExecuteA, WinExec, HKEY_CLASSES_ROOT};

namespace {

const int kToolId = 1;
const int kCursorId = 106;            // the hand in the old help viewer
const int kCommandLineSize = 2 * MAX_PATH;

struct OpenErrorText {
    int code;
    const char* text;
};

// The shell and WinExec both report failure with small codes, so one table serves the results of
// either. Each code appears once, so the order of entries does not matter.
const OpenErrorText kOpenErrors[] = {
    {0, "The operating system is out\nof memory or resources."},
    {SE_ERR_FNF, "The specified file was not found."},
    {SE_ERR_PNF, "The specified path was not found."},
    {SE_ERR_ACCESSDENIED, "The operating system denied\naccess to the specified file."},
    {SE_ERR_OOM, "There was not enough memory to complete the operation."},
    {ERROR_BAD_FORMAT, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {SE_ERR_SHARE, "A sharing violation occurred. "},
    {SE_ERR_ASSOCINCOMPLETE, "The filename association is\nincomplete or invalid."},
    {SE_ERR_DDETIMEOUT, "The DDE transaction could not\nbe completed because the request timed out."},
    {SE_ERR_DDEFAIL, "The DDE transaction failed."},
    {SE_ERR_DDEBUSY,
     "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {SE_ERR_NOASSOC, "There is no application associated\nwith the given filename extension."},
    {SE_ERR_DLLNOTFOUND, "The specified dynamic-link library was not found."},
};

}  // namespace

// Windows sends clicks and colour requests to the parent window. The reflected entries hand them
// back to the link, so a dialog needs no handlers of its own for it.
BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CHyperLink::CHyperLink()
    : m_crLinkColour(RGB(0, 0, 238)),
      m_crVisitedColour(RGB(85, 26, 139)),
      m_crHoverColour(GetSysColor(COLOR_HIGHLIGHT)),
      m_bOverControl(FALSE),
      m_bVisited(FALSE),
      m_bUnderline(TRUE),
      m_bAdjustToFit(TRUE),
      m_hLinkCursor(NULL) {}

CHyperLink::~CHyperLink() {
    m_Font.DeleteObject();
    // The cursor is always our own copy, never a shared system cursor.
    if (m_hLinkCursor) DestroyCursor(m_hLinkCursor);
}

// The order matters: the target is settled before the tooltip shows it, the font exists before
// FitToText measures with it, and the control has its final size before the tooltip takes its
// rectangle. SS_NOTIFY comes first because a static control without it sends no STN_CLICKED.
void CHyperLink::PreSubclassWindow() {
    SetWindowLongA(m_hWnd, GWL_STYLE, GetStyle() | SS_NOTIFY);

    // A target set before binding wins over the label, so the visible text and the target may
    // differ. An empty label shows the target instead.
    if (m_strURL.IsEmpty()) GetWindowText(m_strURL);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) SetWindowText(m_strURL);

    // The control's current font is copied with only the underline changed, so the link matches
    // its surroundings. WM_GETFONT gives null for a control that uses the system font.
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    HFONT current = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!current) current = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    GetObjectA(current, sizeof lf, &lf);
    lf.lfUnderline = static_cast<BYTE>(m_bUnderline);
    m_Font.CreateFontIndirect(&lf);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_Font)), TRUE);

    FitToText();
    LoadHandCursor();

    CRect rect;
    GetClientRect(rect);
    m_ToolTip.Create(this);
    m_ToolTip.AddTool(this, m_strURL, rect, kToolId);

    CStatic::PreSubclassWindow();
}

BOOL CHyperLink::PreTranslateMessage(MSG* pMsg) {
    // The tooltip has no window until PreSubclassWindow creates it. It sees the mouse only through
    // the messages relayed here.
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

void CHyperLink::FitToText() {
    if (!GetSafeHwnd() || !m_bAdjustToFit) return;

    CRect rect;
    GetWindowRect(rect);
    CWnd* parent = GetParent();
    // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect gives
    // screen coordinates.
    if (parent) parent->ScreenToClient(rect);

    CString text;
    GetWindowText(text);
    HDC dc = ::GetDC(m_hWnd);
    // A fresh device context holds the system font, so the link's own font must be selected for
    // the measured size to be right.
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(m_Font));
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);

    DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE) {
        // Trimming both sides keeps the text where it was drawn. A 20 pixel high control with 14
        // pixel text gives dy = 3, and 14 pixels remain.
        int dy = (rect.Height() - extent.cy) / 2;
        rect.top += dy;
        rect.bottom -= dy;
    } else {
        rect.bottom = rect.top + extent.cy;
    }
    if (style & SS_CENTER) {
        int dx = (rect.Width() - extent.cx) / 2;
        rect.left += dx;
        rect.right -= dx;
    } else if (style & SS_RIGHT) {
        rect.left = rect.right - extent.cx;
    } else {
        rect.right = rect.left + extent.cx;
    }
    SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

void CHyperLink::LoadHandCursor() {
    if (m_hLinkCursor) return;

    // The old help viewer carries a hand cursor. Its file is read as data
    // only, so none of its code runs in this process.
    char path[MAX_PATH + 16];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        strcat(path, "\\winhlp32.exe");
        HMODULE module = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
        if (module) {
            HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(kCursorId));
            // The cursor belongs to the loaded module, so it is copied before FreeLibrary. The
            // system hand below is copied too, because the destructor destroys whatever is held
            // here.
            if (cursor) m_hLinkCursor = CopyCursor(cursor);
            FreeLibrary(module);
        }
    }
    // Current systems no longer have that cursor; their own hand stands in.
    if (!m_hLinkCursor) {
        HCURSOR hand = LoadCursorA(NULL, IDC_HAND);
        if (hand) m_hLinkCursor = CopyCursor(hand);
    }
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
    if (!m_hLinkCursor) return FALSE;
    ::SetCursor(m_hLinkCursor);
    // TRUE ends the handling of the message, so the default code does not put the arrow back.
    return TRUE;
}

// The first move over the link captures the mouse. Without the capture, moves outside the control
// would go to other windows and the hover colour would stay on after the pointer left.
void CHyperLink::OnMouseMove(UINT nFlags, CPoint point) {
    CStatic::OnMouseMove(nFlags, point);

    if (m_bOverControl) {
        CRect rect;
        GetClientRect(rect);
        if (!PtInRect(rect, point)) {
            m_bOverControl = FALSE;
            ReleaseCapture();
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        }
    } else {
        m_bOverControl = TRUE;
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        SetCapture();
    }
}

HBRUSH CHyperLink::CtlColor(CDC* pDC, UINT) {
    // Hovering takes precedence over visited. The null brush and transparent text leave the
    // parent's background showing.
    COLORREF colour = m_bOverControl ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour;
    ::SetTextColor(pDC->GetSafeHdc(), colour);
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CHyperLink::OnClicked() {
    INT_PTR result = OpenUrl(m_strURL, SW_SHOW);
    // Success is a value above 32. The comparison is unsigned so that a handle with its top bit
    // set does not look like a negative error.
    m_bVisited = static_cast<UINT_PTR>(result) > 32;
    if (m_bVisited) {
        MarkVisited(TRUE);
    } else {
        MessageBeep(MB_ICONEXCLAMATION);
        ReportOpenError(static_cast<int>(result));
    }
}

void CHyperLink::MarkVisited(BOOL visited) {
    m_bVisited = visited;
    if (GetSafeHwnd()) InvalidateRect(NULL, TRUE);
}

// If the fallback cannot be prepared, the shell's own result is returned, so the user sees the
// first reason. Once WinExec has run, its result replaces it.
INT_PTR CHyperLink::OpenUrl(const char* url, int showCmd) {
    INT_PTR shellResult =
        reinterpret_cast<INT_PTR>(g_linkCalls.pfnShellExecute(NULL, "open", url, NULL, NULL, showCmd));
    if (static_cast<UINT_PTR>(shellResult) > 32) return shellResult;

    // The shell could not open it: run the program registered for web pages.
    char key[MAX_PATH];
    key[0] = '\0';
    if (QueryClassesRootValue(".htm", key) != ERROR_SUCCESS) return shellResult;
    // The key name has at most 259 characters and the suffix adds 19, which with the terminator
    // makes 279 of the 292 bytes.
    char commandKey[MAX_PATH + 32];
    strcpy(commandKey, key);
    strcat(commandKey, "\\shell\\open\\command");
    char command[MAX_PATH];
    command[0] = '\0';
    if (QueryClassesRootValue(commandKey, command) != ERROR_SUCCESS) return shellResult;

    // The target goes where the command's placeholder was: cut the command at
    // the quoted placeholder, else at the bare one. The search steps over
    // double-byte characters.
    CString commandLine(command);
    int cut = commandLine.Find("\"%1\"");
    if (cut < 0) cut = commandLine.Find("%1");
    // Everything from the placeholder on is dropped: b.exe "%1" -x is cut at 6 and loses its -x as
    // well.
    if (cut >= 0) commandLine = commandLine.Left(cut);
    commandLine += " ";
    commandLine += url;
    // A command line that would not fit is not run cut short.
    if (commandLine.GetLength() >= kCommandLineSize) return shellResult;

    return static_cast<INT_PTR>(g_linkCalls.pfnWinExec(commandLine, showCmd));
}

LONG CHyperLink::QueryClassesRootValue(const char* key, char* text) {
    HKEY hKey;
    LONG result = RegOpenKeyExA(g_linkCalls.hClassesRoot, key, 0, KEY_QUERY_VALUE, &hKey);
    if (result != ERROR_SUCCESS) return result;

    char value[MAX_PATH];
    LONG size = MAX_PATH;
    // A value that cannot be read (or does not fit) counts as empty.
    if (RegQueryValueA(hKey, NULL, value, &size) != ERROR_SUCCESS) value[0] = '\0';
    // Registry strings may be stored without a terminator, so one is forced before the copy.
    value[MAX_PATH - 1] = '\0';
    strcpy(text, value);
    RegCloseKey(hKey);
    return ERROR_SUCCESS;
}

void CHyperLink::ReportOpenError(int result) {
    CString reason;
    for (const OpenErrorText& entry : kOpenErrors) {
        if (entry.code == result) reason = entry.text;
    }
    // A code outside the table, such as 10, is shown by its number.
    if (reason.IsEmpty()) reason.Format("Unknown Error (%d) occurred.", result);

    CString message("Unable to open hyperlink:\n\n");
    message += reason;
    AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK);
}
