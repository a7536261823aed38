// CListCtrl.
#include "list_ctrl.h"

#include "text_step.h"

#include <string.h>

// Wraps list-view messages; items, columns and selection live in the control, and nothing is
// cached here. Texts go in through LVCOLUMNA and LVITEMA structures on the stack, and come back
// through the fixed-buffer GetItemText, which the CString form calls with growing buffers.
DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

// The new value replaces the whole set, so to add one style, combine it with what GetExtendedStyle
// returns.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.fmt = format;
    col.pszText = const_cast<char*>(heading);
    // -1 leaves the field out of the mask, so the control picks its own value and ignores col.cx.
    if (width != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = width;
    }
    if (subItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = subItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
}

BOOL CListCtrl::DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0));
}

int CListCtrl::GetColumnCount() const {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int CListCtrl::GetColumnWidth(int column) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

int CListCtrl::InsertItem(int item, const char* text) {
    LVITEMA lvi = {};
    lvi.mask = LVIF_TEXT;
    // In a sorted list the item may land elsewhere, so use the returned index for later
    // SetItemText calls.
    lvi.iItem = item;
    lvi.pszText = const_cast<char*>(text);
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lvi)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
    LVITEMA lvi = {};
    lvi.iSubItem = subItem;
    lvi.pszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
}

int CListCtrl::GetItemText(int item, int subItem, char* buffer, int length) const {
    if (!buffer || length <= 0)
        return 0;
    // If the control writes nothing, as for an item that does not exist, this leaves an empty text
    // and a count of 0.
    buffer[0] = '\0';
    LVITEMA lvi = {};
    lvi.iSubItem = subItem;
    lvi.pszText = buffer;
    lvi.cchTextMax = length;
    SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
    // Wine's list view fills a short buffer to the last byte without a
    // terminator and answers the full length; cut and count here instead.
    // A cut falls between characters, never inside one.
    buffer[length - 1] = '\0';
    const size_t got = strlen(buffer);
    // With length 5, four bytes fill the buffer whether the text was "abcd" or "abcdef"; only in
    // this full case can the end fall inside a character.
    if (got == static_cast<size_t>(length - 1))
        buffer[AfxCharFloor(buffer, got)] = '\0';
    return static_cast<int>(strlen(buffer));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    // The list view does not tell a text's length, so grow until it fits.
    for (int length = 256;; length *= 2) {
        CString text;
        // length counts text bytes and the terminator needs one more, so the first pass, at 256,
        // gives 257 as the size.
        int got = GetItemText(item, subItem, text.GetBuffer(length), length + 1);
        text.ReleaseBuffer();
        // The doubling stops at 1048576 bytes, the thirteenth pass at most, and a longer text is
        // returned cut.
        if (got < length || length >= (1 << 20))
            return text;
    }
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT, 0, 0));
}

BOOL CListCtrl::DeleteItem(int item) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item), 0));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0));
}

int CListCtrl::GetNextItem(int start, int flags) const {
    // Start at -1 to include item 0, then pass each result back in; -1 ends the walk. Only the low
    // 16 bits of flags are sent.
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
}

int CListCtrl::GetSelectedCount() const {
    return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT, 0, 0));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMA lvi = {};
    lvi.stateMask = mask;
    lvi.state = state;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), MAKELPARAM(partialOK, 0)));
}
