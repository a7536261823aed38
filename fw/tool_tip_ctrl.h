// CToolTipCtrl: a tooltip window fed by RelayEvent from PreTranslateMessage.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

class CToolTipCtrl : public CWnd {
public:
    ~CToolTipCtrl() override;

    // Creates the tooltip as a popup owned by parent's window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for rect (client coordinates of wnd) with text and ID id.
    BOOL AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR id);
    int GetToolCount() const;
    void RelayEvent(MSG* msg);
    void Activate(BOOL activate);
};
