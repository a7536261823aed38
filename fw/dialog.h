// CDialog: a dialog from a template in the program's resources, run modally
// with the framework's own message loop so that controls see their messages
// in PreTranslateMessage before the dialog's keyboard handling.
#pragma once

#include <windows.h>

#include "wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Disables the owner (the parent, else the application's main window),
    // creates the dialog, runs it until EndDialog, destroys it and returns
    // the code given to EndDialog; -1 when the dialog cannot be created.
    virtual INT_PTR DoModal();
    // Ends the modal run with result.
    void EndDialog(int result);

    // Runs DoDataExchange towards the controls; TRUE puts the focus on the
    // first tab stop.
    virtual BOOL OnInitDialog();
    // Enter (or IDOK): UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    // Esc, the close box (IDCANCEL): EndDialog(IDCANCEL).
    virtual void OnCancel();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

protected:
    // The window that owns the dialog while it runs, or NULL.
    HWND FindOwner() const;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RunModalLoop();

    BOOL m_bModalRunning;
    int m_nModalResult;
};
