// A stand-in main window for the start-up probe: the program's start-up code
// runs unchanged around it. It shows template 102 and, on request, raises
// the framework's message box (WM_APP + 1) and its own (WM_APP + 2).
#pragma once

#include "afx.h"

class CConverterDlg : public CDialog {
public:
    explicit CConverterDlg(CWnd* pParent = NULL);

protected:
    LRESULT OnFrameworkBox(WPARAM, LPARAM);
    LRESULT OnWindowBox(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
