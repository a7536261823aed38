// CAboutDlg: the About box. Its five links set themselves up when the box
// binds them; the e-mail address opens the mail program.
#include "about_dlg.h"

#include "link_calls.h"
#include "maker.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_STN_CLICKED(IDC_ABOUT_EMAIL, OnSupportEmail)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_PRODUCT4_LINK, m_linkProduct4);
    DDX_Control(pDX, IDC_ABOUT_PRODUCT3_LINK, m_linkProduct3);
    DDX_Control(pDX, IDC_ABOUT_PRODUCT2_LINK, m_linkProduct2);
    DDX_Control(pDX, IDC_ABOUT_PRODUCT1_LINK, m_linkProduct1);
    DDX_Control(pDX, IDC_ABOUT_HOMEPAGE_LINK, m_linkHomePage);
}

// Without a mail program nothing happens: no beep and no message.
void CAboutDlg::OnSupportEmail() {
    g_linkCalls.pfnShellExecute(NULL, "open", MAKER_SUPPORT_MAILTO, NULL, NULL, SW_SHOWNORMAL);
}
