// CConverterDlg: the main window. It owns the file list, the output folder,
// the conversion commands with their progress display, and the maker's links.
// The file list, the conversions and the output folder each have a source
// file of their own: file_list.cpp, convert_jobs.cpp, output_folder.cpp.
#pragma once

#include "afx.h"
#include "hyper_link.h"
#include "movie_files.h"

#include <string>
#include <vector>

class CListFill;
class CStemTable;
class CSwf;

// No add command (Add Files, Add Folder, a drop) adds more than this many files.
const int kMaxFilesPerCommand = 1000;

class CConverterDlg : public CDialog {
public:
    explicit CConverterDlg(CWnd* pParent = NULL);
    virtual ~CConverterDlg();

    CString m_strSourcePath;
    CString m_strOutputFile;
    CString m_strAppFolder;
    CString m_strOutputFolder;
    CString m_strFileName;
    volatile LONG m_bBusy;
    int m_nRowNo;
    CHyperLink m_linkProduct4;
    CHyperLink m_linkProduct3;
    CHyperLink m_linkProduct2;
    CHyperLink m_linkProduct1;
    CEdit m_editOutputFolder;
    CHyperLink m_linkHomePage;
    CListCtrl m_listFiles;
    CStatic m_staticPercent;
    CProgressCtrl m_progress;
    HICON m_hIcon;
    // What a conversion writes, as the Options box last left it: at start
    // the movie's own MP3 files only.
    SSoundChoices m_choices;

    // File list
    void InitFileList();
    static void InsertRow(CListCtrl& list, CStringList& texts, int index);
    void AddFolderFiles(CString folder);
    void OnAddFiles();
    void OnAddFolder();
    void OnRemove();
    void OnRemoveAll();
    void OnRclickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDropFiles(HDROP hDropInfo);

    // Conversions
    void OnConvertToMp3();
    void OnConvertAll();
    static UINT ConvertThreadProc(LPVOID pParam);
    void ConvertCurrentFile();
    LRESULT OnSwfProgress(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);

    // Options
    void OnOptions();

    // Output folder
    CString GetAppFolder();
    void OnChooseOutputFolder();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnOtherProducts();
    void OnHelpButton();
    void OnHomePage();
    void OnDownloadSite();
    void OnProductDescription();

    DECLARE_MESSAGE_MAP()

private:
    // Closing waits for a running worker; it is idle when m_hWorkerIdle is set.
    virtual void OnOK();
    virtual void OnCancel();
    void WaitForWorker();
    void PrepareOutputFile(int item);
    // With the Options' choices: the prepared row's files as the engine
    // writes them, under the stem it takes in stems.
    SMovieFilesJob ChosenFilesJob(CStemTable& stems, const std::string& stem);
    // Each row's stem, taken in stems in the list's order, as the console
    // converter takes the stems of a folder's movies.
    std::vector<std::string> TakeRowStems(CStemTable& stems);
    // Progress display: see OnSwfProgress.
    void HoldProgressPaint();
    void PaintHeldProgress();
    static BOOL ChooseFolder(CString& folder);
    // Rows of the add commands. Each counts the files of its command in
    // `count` and, at the limit, says so (Add Files' message, or Add
    // Folder's) and answers false: the command ends there.
    void AppendMovie(CSwf& swf, const CString& path, const CString& name);
    bool AppendChosenMovie(CSwf& swf, const CString& path, int& count, CListFill& fill);
    bool AppendFolderMovies(const CString& folder, int& count, CListFill& fill);

    HANDLE m_hWorkerIdle;
    CFont m_fontList;  // the list's own face, for names in any script
    bool m_bProgressHeld;  // the bar and the label take values without drawing them
    DWORD m_dwProgressHeldAt;  // tick count when they were last held
};
