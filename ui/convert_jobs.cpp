// The conversions: Convert to Mp3 on a worker thread, Convert All in the
// window's own thread, the output names, the progress display and opening
// the output folder at the end.
#include "converter_dlg.h"
#include "file_row.h"
#include "output_name.h"
#include "shell_open.h"
#include "swf.h"

namespace {

const int kCellBufferSize = 1024;

// What one worker needs: its own copies of the strings, and the window for
// progress and for lowering the busy flag at the end.
struct CConvertJob {
    CString strSourcePath;
    CString strOutputFile;
    CString strOutputFolder;
    CConverterDlg* pWindow;
};

CString ReadCell(CListCtrl& list, int item, int column)
{
    char text[kCellBufferSize];
    text[0] = '\0';
    list.GetItemText(item, column, text, kCellBufferSize);
    return CString(text);
}

// The shell opens the output folder by its first MAX_PATH - 1 characters.
void ExploreFolder(const char* folder)
{
    char path[MAX_PATH];
    lstrcpynA(path, folder, MAX_PATH);
    g_pfnShellOpen(NULL, "explore", path, NULL, NULL, SW_SHOWNORMAL);
}

}  // namespace

// Reads the row's cells and names its MP3 file: output folder + file name
// less its last four characters + ".mp3", creating a missing folder first.
void CConverterDlg::PrepareOutputFile(int item)
{
    m_strSourcePath = ReadCell(m_listFiles, item, kColPath);
    m_strFileName = ReadCell(m_listFiles, item, kColFile);
    if (!::PathFileExistsA(m_strOutputFolder))
        ::CreateDirectoryA(m_strOutputFolder, NULL);
    m_strOutputFile = OutputFileName(static_cast<const char*>(m_strOutputFolder), static_cast<const char*>(m_strFileName)).c_str();
}

void CConverterDlg::OnConvertToMp3()
{
    if (m_listFiles.GetItemCount() == 0) {
        AfxMessageBox("Please select files.There are'n files in list");
        return;
    }
    int item = m_listFiles.GetNextItem(-1, LVNI_SELECTED);
    if (item == -1) {
        m_listFiles.SetFocus();
        m_listFiles.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        item = 0;
    }
    if (m_bBusy)
        return;

    PrepareOutputFile(item);

    m_bBusy = 1;
    CConvertJob* job = new CConvertJob;
    job->strSourcePath = m_strSourcePath;
    job->strOutputFile = m_strOutputFile;
    job->strOutputFolder = m_strOutputFolder;
    job->pWindow = this;
    ::ResetEvent(m_hWorkerIdle);
    if (AfxBeginThread(ConvertThreadProc, job) == NULL) {
        delete job;
        m_bBusy = 0;
        ::SetEvent(m_hWorkerIdle);
    }
}

UINT CConverterDlg::ConvertThreadProc(LPVOID pParam)
{
    CConvertJob* job = static_cast<CConvertJob*>(pParam);
    CConverterDlg* window = job->pWindow;
    UINT exitCode = 0;
    if (job->strSourcePath.IsEmpty()) {
        AfxMessageBox("Please select a flash first!");
        exitCode = (UINT)-1;
    } else {
        CSwf swf;
        swf.ReadSwf(job->strSourcePath);
        swf.SetMessageHwnd(window->m_hWnd);
        if (swf.ParseSoundData2Mp3(job->strOutputFile))
            ExploreFolder(job->strOutputFolder);
        else
            AfxMessageBox("No sound data exits!");
    }
    delete job;
    // The last touch of the window: once the event is set, closing may go on
    // and the window object may be gone.
    HANDLE idle = window->m_hWorkerIdle;
    window->m_bBusy = 0;
    ::SetEvent(idle);
    return exitCode;
}

void CConverterDlg::OnConvertAll()
{
    if (m_listFiles.GetItemCount() == 0) {
        AfxMessageBox("Please select files.There are'n files in list");
        return;
    }
    m_listFiles.SetFocus();
    for (int i = 0; i < m_listFiles.GetItemCount(); ++i) {
        m_listFiles.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        if (m_bBusy)
            return;
        PrepareOutputFile(i);
        ConvertCurrentFile();
    }
    ExploreFolder(m_strOutputFolder);
}

void CConverterDlg::ConvertCurrentFile()
{
    m_bBusy = 1;
    {
        CSwf swf;
        swf.ReadSwf(m_strSourcePath);
        swf.SetMessageHwnd(m_hWnd);
        if (!swf.ParseSoundData2Mp3(m_strOutputFile))
            AfxMessageBox("No sound data exits!");
    }
    m_bBusy = 0;
}

LRESULT CConverterDlg::OnSwfProgress(WPARAM, LPARAM lParam)
{
    int percent = (int)lParam;
    m_progress.SetPos(percent);
    CString text;
    text.Format("%d", percent);
    text += "%";
    m_staticPercent.SetWindowText(text);
    // Convert All runs no message loop: paint now, not when the run ends. A
    // worker's progress comes in while the loop runs, and the loop paints.
    if (!::InSendMessage()) {
        ::UpdateWindow(m_progress.m_hWnd);
        ::UpdateWindow(m_staticPercent.m_hWnd);
    }
    return 0;
}
