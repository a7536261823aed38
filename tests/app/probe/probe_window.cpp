// The start-up probe's stand-in main window.
#include "converter_dlg.h"

#include <stdio.h>

#include "resource.h"

BEGIN_MESSAGE_MAP(CConverterDlg, CDialog)
    ON_MESSAGE(WM_APP + 1, OnFrameworkBox)
    ON_MESSAGE(WM_APP + 2, OnWindowBox)
END_MESSAGE_MAP()

// Notes in the start-up tests' log that the main window is being made now,
// and the system version that start-up saw.
CConverterDlg::CConverterDlg(CWnd* pParent) : CDialog(IDD_CONVERTER_DIALOG, pParent) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("BRINDLEPOT_SKIN_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    FILE* log = fopen(path, "a");
    if (!log) return;
    fprintf(log, "main window on %lu.%lu\n", version.dwMajorVersion, version.dwMinorVersion);
    fclose(log);
}

LRESULT CConverterDlg::OnFrameworkBox(WPARAM, LPARAM) {
    AfxMessageBox("Raised through the framework.");
    return 0;
}

LRESULT CConverterDlg::OnWindowBox(WPARAM, LPARAM) {
    MessageBox("Raised by the window.");
    return 0;
}
