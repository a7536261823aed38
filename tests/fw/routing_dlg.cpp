// The test dialog's handlers.
#include "routing_dlg.h"

// Each handler of the dialog and of its link control writes a tagged entry into one shared log, so
// the order of the entries shows the route a message took. A function key can leave entries from
// the link's PreTranslateMessage, the dialog's PreTranslateMessage and the link's WM_KEYDOWN
// handler. KeyName gates all three: keys other than F5 and F6 give an empty string and are not
// logged. The box handlers log the returned button number once the box has closed, and the worker
// variant does so from a second thread.
std::string KeyName(WPARAM key) {
    switch (key) {
    case VK_F5: return "F5";
    case VK_F6: return "F6";
    default: return std::string();
    }
}

BEGIN_MESSAGE_MAP(CTestLink, CStatic)
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
END_MESSAGE_MAP()

void CTestLink::PreSubclassWindow() {
    ++m_nPreSubclass;
    m_log.Add("link:presubclass");
    CStatic::PreSubclassWindow();
}

BOOL CTestLink::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && !KeyName(pMsg->wParam).empty()) {
        m_log.Add("link:pt:" + KeyName(pMsg->wParam));
        // F6 stops here: neither the dialog nor the window sees it.
        if (pMsg->wParam == VK_F6)
            return TRUE;
    }
    if (pMsg->message == WM_LBUTTONDOWN)
        m_log.Add("link:pt:lbutton");
    return CStatic::PreTranslateMessage(pMsg);
}

void CTestLink::OnClicked() {
    m_log.Add("link:clicked");
}

HBRUSH CTestLink::CtlColor(CDC* pDC, UINT nCtlColor) {
    if (nCtlColor != CTLCOLOR_STATIC)
        return nullptr;
    pDC->SetTextColor(kLinkColour);
    pDC->SetBkMode(TRANSPARENT);
    // The hollow brush paints nothing, so with the transparent text mode the background stays as
    // it was drawn. A stock object is never deleted by its user.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CTestLink::OnKeyDown(WPARAM wParam, LPARAM) {
    if (!KeyName(wParam).empty())
        m_log.Add("link:wp:" + KeyName(wParam));
    return Default();
}

BEGIN_MESSAGE_MAP(CRoutingDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_BN_CLICKED(IDC_PUSH, OnPush)
    ON_STN_CLICKED(IDC_LINK, OnParentLinkClicked)
    ON_STN_CLICKED(IDC_PLAIN, OnPlainClicked)
    ON_MESSAGE(WM_TEST_PROGRESS, OnProgress)
    ON_NOTIFY(NM_RCLICK, IDC_LIST, OnRclickList)
    ON_COMMAND(ID_MENU_ADD, OnMenuAdd)
    ON_BN_CLICKED(IDC_AFX_BOX, OnAfxBox)
    ON_BN_CLICKED(IDC_OWN_BOX, OnOwnBox)
    ON_BN_CLICKED(IDC_WORKER_BOX, OnWorkerBox)
    ON_BN_CLICKED(IDC_INNER, OnInner)
END_MESSAGE_MAP()

BOOL CRoutingDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && !KeyName(pMsg->wParam).empty())
        m_log.Add("dlg:pt:" + KeyName(pMsg->wParam));
    return CDialog::PreTranslateMessage(pMsg);
}

void CRoutingDlg::DoDataExchange(CDataExchange* pDX) {
    // Logged before the controls are attached, so the first load entry comes ahead of
    // link:presubclass.
    m_log.Add(pDX->m_bSaveAndValidate ? "ddx:save" : "ddx:load");
    DDX_Control(pDX, IDC_LINK, m_link);
    DDX_Control(pDX, IDC_LIST, m_list);
}

void CRoutingDlg::OnPush() {
    m_log.Add("push");
}

// The link handles the same notification by reflection, so this entry tells whether the dialog
// received it as well.
void CRoutingDlg::OnParentLinkClicked() {
    m_log.Add("parent:link");
}

void CRoutingDlg::OnPlainClicked() {
    m_log.Add("parent:plain");
}

LRESULT CRoutingDlg::OnProgress(WPARAM, LPARAM lParam) {
    m_log.Add("progress:" + std::to_string(lParam));
    // Doubling lets a sender tell the handler's own result from a default one: 21 sent gives 42
    // back.
    return lParam * 2;
}

void CRoutingDlg::OnRclickList(NMHDR* pNMHDR, LRESULT* pResult) {
    m_log.Add("rclick:" + std::to_string(pNMHDR->idFrom));
    *pResult = 0;
}

void CRoutingDlg::OnMenuAdd() {
    m_log.Add("menu");
}

void CRoutingDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    m_log.Add("sys:" + std::to_string(nID));
    CDialog::OnSysCommand(nID, lParam);
}

void CRoutingDlg::OnAfxBox() {
    m_log.Add("afx:" + std::to_string(AfxMessageBox("Afx text")));
}

void CRoutingDlg::OnOwnBox() {
    m_log.Add("own:" + std::to_string(MessageBox("Own text")));
}

// Handed over on the heap because the thread may outlive OnWorkerBox. The log it points to must
// outlive the thread.
struct WorkerJob {
    EventLog* log;
    DWORD uiThread;
};

UINT CRoutingDlg::WorkerProc(LPVOID param) {
    WorkerJob* job = static_cast<WorkerJob*>(param);
    int result = AfxMessageBox("Worker text");
    job->log->Add(::GetCurrentThreadId() != job->uiThread ? "worker:own-thread" : "worker:ui-thread");
    job->log->Add("worker:" + std::to_string(result));
    delete job;
    return 0;
}

void CRoutingDlg::OnWorkerBox() {
    WorkerJob* job = new WorkerJob{&m_log, ::GetCurrentThreadId()};
    // Once the thread has started, WorkerProc owns the job and deletes it; only a failed start
    // leaves it to this side.
    if (!AfxBeginThread(&CRoutingDlg::WorkerProc, job)) {
        delete job;
        m_log.Add("worker:not-started");
    }
}

void CRoutingDlg::OnInner() {
    CDialog inner(IDD_INNER);
    m_log.Add("inner:" + std::to_string(inner.DoModal()));
}
