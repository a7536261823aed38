// The message box of programs that do without the window framework (the
// console converter, the tests): a plain MessageBoxA with the framework's
// caption and icon.
#include "win32_api.h"

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/)
{
    return MessageBoxA(nullptr, text, "Brindlepot 1.2", type | MB_ICONEXCLAMATION);
}
