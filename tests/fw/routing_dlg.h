// A dialog and a control of our own for the framework tests: every handler
// writes what it saw into an event log.
#pragma once

#include "afx.h"
#include "event_log.h"
#include "fw_test_ids.h"

const COLORREF kLinkColour = RGB(0, 0, 238);

// A static that handles its own click and colours, like the program's links.
class CTestLink : public CStatic {
public:
    explicit CTestLink(EventLog& log) : m_log(log) {}

    BOOL PreTranslateMessage(MSG* pMsg) override;
    int m_nPreSubclass = 0;

protected:
    void PreSubclassWindow() override;
    void OnClicked();
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    EventLog& m_log;
};

class CRoutingDlg : public CDialog {
public:
    explicit CRoutingDlg(EventLog& log, CWnd* parent = nullptr)
        : CDialog(IDD_ROUTING, parent), m_link(log), m_log(log) {}

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CTestLink m_link;
    CListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPush();
    void OnParentLinkClicked();
    void OnPlainClicked();
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    void OnRclickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnMenuAdd();
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnAfxBox();
    void OnOwnBox();
    void OnWorkerBox();
    void OnInner();

    DECLARE_MESSAGE_MAP()

private:
    static UINT WorkerProc(LPVOID param);
    EventLog& m_log;
};

// The name of a key the tests press, for the log.
std::string KeyName(WPARAM key);
