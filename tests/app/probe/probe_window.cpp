// The start-up probe's stand-in main window.
#include "converter_dlg.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CConverterDlg, CDialog)
    ON_MESSAGE(WM_APP + 1, OnFrameworkBox)
    ON_MESSAGE(WM_APP + 2, OnWindowBox)
END_MESSAGE_MAP()

CConverterDlg::CConverterDlg(CWnd* pParent) : CDialog(IDD_CONVERTER_DIALOG, pParent) {}

LRESULT CConverterDlg::OnFrameworkBox(WPARAM, LPARAM) {
    AfxMessageBox("Raised through the framework.");
    return 0;
}

LRESULT CConverterDlg::OnWindowBox(WPARAM, LPARAM) {
    MessageBox("Raised by the window.");
    return 0;
}
