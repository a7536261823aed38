// CClientDC: the client-area context of a window, released with the object.
#pragma once

#include <windows.h>

#include "dc.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};
