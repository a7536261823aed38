// CConverterApp: the application object. Start-up applies the optional skin
// engine, names the application and runs the main window modally; the
// program ends when the main window closes.
#include "converter_app.h"

#include <stdlib.h>
#include <string.h>

#include "converter_dlg.h"

namespace {

typedef BOOL(WINAPI* USkinInitProc)(const char* reserved1, const char* reserved2, const char* skinFile);

static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record is 148 bytes");

// Loads the skin engine from the program's own folder, by its full path.
// A "USkin.dll" found anywhere else (the current folder above all) is never
// loaded: whoever can put a file there would otherwise run code in this
// process.
void ApplySkin() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    if (!PathRemoveFileSpecA(path) || !PathAppendA(path, "USkin.dll")) return;

    HMODULE skin = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!skin) return;
    // Through void* since FARPROC names no real signature.
    USkinInitProc init =
        reinterpret_cast<USkinInitProc>(reinterpret_cast<void*>(GetProcAddress(skin, "USkinInit")));
    if (init) init(NULL, NULL, "soft.u3");
    // The engine stays loaded for the life of the process.
}

}  // namespace

BEGIN_MESSAGE_MAP(CConverterApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CConverterApp::CConverterApp() {}

CConverterApp::~CConverterApp() {}

CConverterApp theApp;

BOOL CConverterApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    // Libraries that the program or the system load later by bare name are
    // not looked for in the current folder either.
    SetDllDirectoryA("");

    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = 148;
    GetVersionExA(&version);
    if (!(version.dwMajorVersion == 5 && version.dwMinorVersion == 2)) ApplySkin();

    free(const_cast<char*>(m_pszAppName));
    m_pszAppName = _strdup("Brindlepot 1.2");

    CConverterDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The window object goes with this function; nothing may reach it after.
    m_pMainWnd = NULL;
    return FALSE;
}
