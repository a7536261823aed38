// CWinApp.
#include "win_app.h"

#include <stdlib.h>
#include <string.h>

#include "afx_globals.h"
#include "wnd.h"

// Registers the application object in s_pApp and runs its message loop. A message goes first to
// the PreTranslateMessage walk, then to the main window's dialog keys, and is dispatched only if
// neither took it.
CWinApp* CWinApp::s_pApp = nullptr;

CWinApp::CWinApp(const char* appName)
    : m_pszAppName(_strdup(appName ? appName : AfxGetDefaultAppName())),
      m_pMainWnd(nullptr),
      m_hInstance(::GetModuleHandleA(nullptr)),
      m_nCmdShow(SW_SHOWNORMAL) {
    s_pApp = this;
}

CWinApp::~CWinApp() {
    free(const_cast<char*>(m_pszAppName));
    m_pszAppName = nullptr;
    if (s_pApp == this)
        s_pApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    MSG msg;
    BOOL got;
    while ((got = ::GetMessageA(&msg, nullptr, 0, 0)) != 0 && got != -1) {
        // Read again for each message, since handling the last one may have set or destroyed the
        // main window.
        HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
        if (CWnd::WalkPreTranslateTree(main, &msg))
            continue;
        if (main && ::IsDialogMessageA(main, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    int code = ExitInstance();
    // After WM_QUIT the result is its wParam, so PostQuitMessage(3) gives 3; the ExitInstance
    // value counts only when GetMessage failed.
    return got == 0 ? static_cast<int>(msg.wParam) : code;
}

int CWinApp::ExitInstance() {
    return 0;
}
