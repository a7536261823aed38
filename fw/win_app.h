// CWinApp: the one application object. The framework's WinMain starts it:
// InitInstance runs, and when it returns FALSE the program ends without a
// message loop.
#pragma once

#include <windows.h>

#include "cmd_target.h"

class CWnd;

// The standard help command.
#define ID_HELP 0xE146

class CWinApp : public CCmdTarget {
public:
    // appName NULL takes the default name, the program file's name without
    // extension.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Runs the message loop until WM_QUIT; returns ExitInstance's code.
    virtual int Run();
    virtual int ExitInstance();

    // Three-dimensional controls are the system's own look now.
    void Enable3dControlsStatic() {}
    // The standard help command; the program has no help of this kind.
    void OnHelp() {}

    // Owned by the application: a malloc'd string, freed on destruction. To
    // rename the application, free it and store a malloc'd copy (_strdup).
    const char* m_pszAppName;
    CWnd* m_pMainWnd;
    HINSTANCE m_hInstance;
    int m_nCmdShow;

    static CWinApp* s_pApp;
};
