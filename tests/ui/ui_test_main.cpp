// The window tests run inside an application object like the program's own:
// the framework's entry point starts it (from main, see below), names it "Brindlepot 1.2" (the
// caption of the framework's message boxes) and runs the tests where the
// program would run its window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ui_test.h"

namespace {

// Each run starts from an empty work folder.
void StartEmpty(const std::string& folder)
{
    std::string from = folder + '\0';
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationA(&op);
    ::SHCreateDirectoryExA(NULL, folder.c_str(), NULL);
}

class CTestApp : public CWinApp {
public:
    virtual BOOL InitInstance()
    {
        free((void*)m_pszAppName);
        m_pszAppName = _strdup("Brindlepot 1.2");
        testing::InitGoogleTest(&__argc, __argv);
        if (__argc < 3) {
            fprintf(stderr, "usage: %s <movies folder> <work folder>\n", __argv[0]);
            m_nResult = 2;
            return FALSE;
        }
        uitest::g_dataDir = uitest::WindowsPath(__argv[1]);
        uitest::g_workDir = uitest::WindowsPath(__argv[2]);
        StartEmpty(uitest::g_workDir);
        m_nResult = RUN_ALL_TESTS();
        return FALSE;
    }

    virtual int ExitInstance()
    {
        fflush(stdout);
        fflush(stderr);
        return m_nResult;
    }

    int m_nResult = 1;
};

CTestApp theApp;

}  // namespace

// A console program, so that the test report reaches the terminal; the
// framework's entry point then runs the application as in the program.
int main()
{
    setvbuf(stdout, NULL, _IONBF, 0);
    return WinMain(::GetModuleHandleA(NULL), NULL, ::GetCommandLineA(), SW_SHOWNORMAL);
}
