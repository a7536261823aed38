// CListFill: holds a list's painting while a command adds its rows.
//
// Under some systems a list view repaints itself for every row and cell that
// is added, which costs far more than reading the movies; while a command
// adds its rows the list is painted once, when they are in or before a
// message box shows (Paint).
#pragma once

#include "afx.h"

class CListFill {
public:
    explicit CListFill(CListCtrl& list) : m_list(list), m_bPainting(FALSE) { m_list.SendMessage(WM_SETREDRAW, FALSE, 0); }
    ~CListFill() { Paint(); }
    CListFill(const CListFill&) = delete;
    CListFill& operator=(const CListFill&) = delete;

    void Paint()
    {
        if (m_bPainting)
            return;
        m_bPainting = TRUE;
        m_list.SendMessage(WM_SETREDRAW, TRUE, 0);
        m_list.Invalidate();
    }

private:
    CListCtrl& m_list;
    BOOL m_bPainting;
};
