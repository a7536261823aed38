// The framework's global accessors: the application object, its main window,
// its module and its names.
#pragma once

#include <windows.h>

class CWinApp;
class CWnd;

CWinApp* AfxGetApp();
// The application's main window, or NULL.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// The module that holds the dialog templates, menus, strings and icons.
HINSTANCE AfxGetResourceHandle();
// The application's name (m_pszAppName), or the default name without one.
const char* AfxGetAppName();
// The default application name: the program file's name without extension,
// as recorded at start-up. A window's MessageBox without caption shows it.
const char* AfxGetDefaultAppName();
// Hosting ActiveX controls needs nothing on the systems the program runs on.
void AfxEnableControlContainer();
