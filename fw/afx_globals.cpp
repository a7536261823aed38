// The global accessors and the default application name.
#include "afx_globals.h"

#include <mbstring.h>
#include <string.h>

#include <mutex>
#include <string>

#include "win_app.h"
#include "wnd.h"

namespace {

// Keeps what follows the last backslash and cuts at the last dot, so C:\Tools\pack.v2.exe gives
// pack.v2. Failure gives an empty string.
std::string DefaultNameFromModule() {
    char path[MAX_PATH] = "";
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A return equal to the buffer size means the path was truncated, and its tail would give a
    // wrong name.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(path);
    // The multi-byte search steps by whole characters, so a trail byte with the value of a
    // backslash is not taken for a separator.
    const unsigned char* slash = _mbsrchr(bytes, '\\');
    const char* name = slash ? reinterpret_cast<const char*>(slash + 1) : path;
    std::string result(name);
    const unsigned char* dot = _mbsrchr(reinterpret_cast<const unsigned char*>(result.c_str()), '.');
    if (dot)
        result.resize(static_cast<size_t>(reinterpret_cast<const char*>(dot) - result.c_str()));
    return result;
}

}  // namespace

const char* AfxGetDefaultAppName() {
    static std::once_flag once;
    static std::string name;
    // Concurrent first callers wait here until the name is built; it never changes afterwards, so
    // the returned pointer stays valid.
    std::call_once(once, [] { name = DefaultNameFromModule(); });
    return name.c_str();
}

CWinApp* AfxGetApp() {
    return CWinApp::s_pApp;
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_hInstance)
        return app->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

const char* AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName)
        return app->m_pszAppName;
    return AfxGetDefaultAppName();
}

void AfxEnableControlContainer() {}
