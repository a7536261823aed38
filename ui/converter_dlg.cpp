// CConverterDlg: construction, the controls it binds, start-up, the message
// map, the system menu, the minimised icon and the maker's links. The file
// list, the conversions and the output folder live in their own files.
#include "converter_dlg.h"

#include "about_dlg.h"
#include "maker.h"
#include "options_dlg.h"
#include "resource.h"
#include "shell_open.h"
#include "swf.h"

ShellOpenFn g_pfnShellOpen = ::ShellExecuteA;

CConverterDlg::CConverterDlg(CWnd* pParent)
    : CDialog(IDD_CONVERTER_DIALOG, pParent), m_bBusy(0), m_nRowNo(0), m_hIcon(NULL), m_hWorkerIdle(NULL),
      m_bProgressHeld(false), m_dwProgressHeldAt(0)
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    // Signalled while no worker runs; see WaitForWorker.
    m_hWorkerIdle = ::CreateEventA(NULL, TRUE, TRUE, NULL);
}

CConverterDlg::~CConverterDlg()
{
    // The window may end without OnOK/OnCancel (its owner gone, a failed
    // start); a running worker still holds a pointer to this object.
    WaitForWorker();
    if (m_hWorkerIdle != NULL)
        ::CloseHandle(m_hWorkerIdle);
}

void CConverterDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRODUCT4_LINK, m_linkProduct4);
    DDX_Control(pDX, IDC_PRODUCT3_LINK, m_linkProduct3);
    DDX_Control(pDX, IDC_PRODUCT2_LINK, m_linkProduct2);
    DDX_Control(pDX, IDC_PRODUCT1_LINK, m_linkProduct1);
    DDX_Control(pDX, IDC_OUTPUT_FOLDER, m_editOutputFolder);
    DDX_Control(pDX, IDC_HOMEPAGE_LINK, m_linkHomePage);
    DDX_Control(pDX, IDC_FILE_LIST, m_listFiles);
    DDX_Control(pDX, IDC_PERCENT, m_staticPercent);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BEGIN_MESSAGE_MAP(CConverterDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_ADD_FILES, OnAddFiles)
    ON_MESSAGE(WM_SWF_PROGRESS, OnSwfProgress)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAll)
    ON_COMMAND(ID_LIST_ADD_FILES, OnAddFiles)
    ON_NOTIFY(NM_RCLICK, IDC_FILE_LIST, OnRclickList)
    ON_WM_DROPFILES()
    ON_BN_CLICKED(IDC_OTHER_PRODUCTS, OnOtherProducts)
    ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelpButton)
    ON_BN_CLICKED(IDC_ADD_FOLDER, OnAddFolder)
    ON_BN_CLICKED(IDC_CHOOSE_FOLDER, OnChooseOutputFolder)
    ON_BN_CLICKED(IDC_HOME_PAGE, OnHomePage)
    ON_BN_CLICKED(IDC_CONVERT_ALL, OnConvertAll)
    ON_COMMAND(ID_LIST_REMOVE, OnRemove)
    ON_COMMAND(ID_LIST_REMOVE_ALL, OnRemoveAll)
    ON_COMMAND(ID_LIST_CONVERT, OnConvertToMp3)
    ON_BN_CLICKED(IDC_CONVERT, OnConvertToMp3)
    ON_STN_CLICKED(IDC_DOWNLOAD_DESC, OnDownloadSite)
    ON_STN_CLICKED(IDC_DOWNLOAD_BANNER, OnDownloadSite)
    ON_STN_CLICKED(IDC_DOWNLOAD_LINK, OnDownloadSite)
    ON_STN_CLICKED(IDC_PRODUCT2_DESC, OnProductDescription)
END_MESSAGE_MAP()

BOOL CConverterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != NULL) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        CString strOptionsMenu;
        strOptionsMenu.LoadString(IDS_OPTIONS);
        if (!strAboutMenu.IsEmpty() || !strOptionsMenu.IsEmpty())
            pSysMenu->AppendMenu(MF_SEPARATOR);
        if (!strAboutMenu.IsEmpty())
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        if (!strOptionsMenu.IsEmpty())
            pSysMenu->AppendMenu(MF_STRING, IDM_OPTIONS, strOptionsMenu);
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_progress.SetRange(0, 100);
    InitFileList();
    m_nRowNo = 0;
    // Files and folders dropped on the list (or anywhere on the window) are added.
    DragAcceptFiles();
    m_editOutputFolder.SetWindowText(GetAppFolder());
    UpdateData(FALSE);
    m_strOutputFolder = GetAppFolder();
    m_editOutputFolder.EnableWindow(FALSE);
    return TRUE;
}

void CConverterDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_OPTIONS) {
        OnOptions();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// A conversion already running keeps the choices it started with.
void CConverterDlg::OnOptions()
{
    COptionsDlg dlgOptions(m_choices, this);
    if (dlgOptions.DoModal() == IDOK)
        m_choices = dlgOptions.m_choices;
}

void CConverterDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
    int cxIcon = ::GetSystemMetrics(SM_CXICON);
    int cyIcon = ::GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    int x = (rect.Width() - cxIcon + 1) / 2;
    int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CConverterDlg::OnQueryDragIcon()
{
    return (HCURSOR)m_hIcon;
}

void CConverterDlg::OnOtherProducts()
{
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
}

void CConverterDlg::OnHelpButton()
{
    // The folder has "/" separators; the system takes "C:/Tools/\name.chm" as
    // the file in C:\Tools.
    CString strHelpFile = GetAppFolder();
    strHelpFile += "\\" HELP_FILE_NAME;
    g_pfnShellOpen(NULL, "open", strHelpFile, NULL, NULL, SW_SHOWMAXIMIZED);
}

void CConverterDlg::OnHomePage()
{
    g_pfnShellOpen(NULL, NULL, MAKER_HOME_URL, NULL, NULL, SW_SHOWMAXIMIZED);
}

void CConverterDlg::OnDownloadSite()
{
    g_pfnShellOpen(NULL, "open", DOWNLOAD_SITE_URL, "", "", SW_SHOWMAXIMIZED);
}

void CConverterDlg::OnProductDescription()
{
    g_pfnShellOpen(NULL, "open", PRODUCT2_URL, "", "", SW_SHOWMAXIMIZED);
}

// Closing while a worker converts: the worker holds a pointer to this window
// and writes its MP3 file. Wait for its current file to be done, so that the
// file is whole and the worker has let go of the window, and meanwhile go on
// handling what it sends (its progress messages, the owner changes of its
// message box) and repainting, or the two threads would wait on each other.
void CConverterDlg::WaitForWorker()
{
    if (m_hWorkerIdle == NULL)
        return;
    for (;;) {
        DWORD wait = ::MsgWaitForMultipleObjects(1, &m_hWorkerIdle, FALSE, INFINITE, QS_SENDMESSAGE | QS_PAINT);
        if (wait != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE))
            ::DispatchMessageA(&msg);
    }
}

void CConverterDlg::OnOK()
{
    WaitForWorker();
    CDialog::OnOK();
}

void CConverterDlg::OnCancel()
{
    WaitForWorker();
    CDialog::OnCancel();
}
