// CListCtrl: a list view.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "afx_string.h"
#include "wnd.h"

class CListCtrl : public CWnd {
public:
    DWORD GetExtendedStyle() const;
    // Sets the extended styles (mask 0: all of them); returns the old ones.
    DWORD SetExtendedStyle(DWORD exStyle);

    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;

    // Returns the index of the new item, or -1.
    int InsertItem(int item, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    // Copies up to length - 1 bytes and a terminator; returns the bytes copied.
    // A longer text is cut.
    int GetItemText(int item, int subItem, char* buffer, int length) const;
    CString GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetNextItem(int start, int flags) const;
    int GetSelectedCount() const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    BOOL EnsureVisible(int item, BOOL partialOK);
};
