// CPaintDC: BeginPaint and EndPaint around one WM_PAINT.
#pragma once

#include <windows.h>

#include "dc.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};
