// The framework's entry point, as the program uses it: a global application
// object, InitInstance returning FALSE after its work, no message loop after
// it. WinMain comes from the framework's library. The process exit code is
// ExitInstance's: 0 when every check held; each failed check is printed.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "afx.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++g_failures;
    }
}

class CStartupApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ++m_nInitCalls;
        AfxEnableControlContainer();
        Enable3dControlsStatic();
        // Before renaming: the default name, from the program file.
        Check(strcmp(m_pszAppName, "fw_startup_test") == 0, "default application name");
        Check(AfxGetApp() == this, "AfxGetApp is the global object");
        Check(AfxGetInstanceHandle() == ::GetModuleHandleA(nullptr), "instance handle");

        free(const_cast<char*>(m_pszAppName));
        m_pszAppName = _strdup("Brindlepot 1.2");
        Check(strcmp(AfxGetAppName(), "Brindlepot 1.2") == 0, "renamed application");
        Check(strcmp(AfxGetDefaultAppName(), "fw_startup_test") == 0, "default name kept after renaming");

        // Common controls are registered before InitInstance runs.
        HWND list = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        HWND progress = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Check(list != nullptr, "list view class registered");
        Check(progress != nullptr, "progress bar class registered");
        ::DestroyWindow(list);
        ::DestroyWindow(progress);

        // COM is initialised on this thread already (for the folder browser).
        HRESULT again = ::CoInitialize(nullptr);
        Check(again == S_FALSE, "COM initialised before InitInstance");
        if (SUCCEEDED(again))
            ::CoUninitialize();

        // Nothing may run a message loop after InitInstance: a quit message
        // left behind would end such a loop at once, so this only shows up
        // as a hang if the framework ran one.
        return FALSE;
    }

    int ExitInstance() override {
        Check(m_nInitCalls == 1, "InitInstance called once");
        fflush(stdout);
        return g_failures == 0 ? 0 : 1;
    }

    int m_nInitCalls = 0;
};

CStartupApp theApp;

}  // namespace
