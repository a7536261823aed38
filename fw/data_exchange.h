// CDataExchange: the direction and the dialog of one UpdateData pass, and
// DDX_Control, which binds a control object to a dialog control.
#pragma once

#include <windows.h>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
};

// Subclasses control nIDC of the dialog into rControl the first time it runs
// (calling its PreSubclassWindow); later passes leave it alone.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
