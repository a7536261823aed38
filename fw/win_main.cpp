// The program's entry point: records the default application name, prepares
// the common controls and COM (for the shell's folder browser) and runs the
// application object.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "afx_globals.h"
#include "exception.h"
#include "win_app.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
    AfxGetDefaultAppName();

    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    HRESULT com = ::CoInitialize(nullptr);

    int code = 0;
    CWinApp* app = AfxGetApp();
    if (app) {
        app->m_hInstance = hInstance;
        app->m_nCmdShow = nCmdShow;
        try {
            if (app->InitInstance())
                code = app->Run();
            else
                code = app->ExitInstance();
        } catch (CException* e) {
            e->Delete();
            code = -1;
        } catch (...) {
            code = -1;
        }
    }

    if (SUCCEEDED(com))
        ::CoUninitialize();
    return code;
}
