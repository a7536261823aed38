// The file list: its columns, the two add commands, removing rows and the
// context menu. The rows are the only record of the chosen movies.
#include <string>
#include <vector>

#include "converter_dlg.h"
#include "file_row.h"
#include "list_fill.h"
#include "resource.h"
#include "swf.h"

namespace {

const int kFileNameBufferSize = 10000;

struct ColumnInfo {
    const char* title;
    int width;
};

const ColumnInfo kColumns[kColumnCount] = {
    {"No", 30}, {"File", 100}, {"Ver", 30}, {"Dimension", 90},
    {"Length", 50}, {"Rate", 40}, {"Frames", 50}, {"Path", 150},
};

// The messages of Add Folder, in Chinese whatever the code page.
const wchar_t kTooManyFilesZh[] = L"选择文件数不能大于1000!";
const wchar_t kOpenFileFailedZh[] = L"打开文件出错了！";

// The program's narrow texts (UTF-8 where the manifest is honoured) for
// the wide message box.
std::wstring Widen(const char* text)
{
    int count = ::MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
    if (count <= 0)
        return std::wstring();
    std::wstring wide(count, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], count);
    wide.resize(count - 1);
    return wide;
}

// The Chinese texts must read as Chinese whatever the system's code page, so
// they go through the wide message box, shown either as the window's own box
// (no icon, the program file's name as caption) or as the framework's box
// (the application's name, an exclamation mark, owned by the main window).
void ShowChineseMessage(CWnd* window, const wchar_t* text, bool asFrameworkBox)
{
    CWnd* owner = asFrameworkBox ? AfxGetMainWnd() : window;
    HWND hwnd = owner != NULL ? owner->GetSafeHwnd() : NULL;
    CModalOwner modal(hwnd);
    if (asFrameworkBox)
        ::MessageBoxW(hwnd, text, Widen(AfxGetAppName()).c_str(), MB_OK | MB_ICONEXCLAMATION);
    else
        ::MessageBoxW(hwnd, text, Widen(AfxGetDefaultAppName()).c_str(), MB_OK);
}

// One row's texts, formatted the way the console converter prints them.
void BuildRowTexts(CStringList& texts, int rowNo, const char* name, const CSwf& swf, const char* path)
{
    std::vector<std::string> cells = FormatFileRow(rowNo, name, swf, path);
    for (size_t i = 0; i < cells.size(); ++i)
        texts.AddTail(CString(cells[i].c_str()));
}

}  // namespace

void CConverterDlg::InitFileList()
{
    // File names come in any script. The dialog's "MS Sans Serif" may be a
    // bitmap face (as under Wine) that shows nothing beyond its own code
    // page; the list takes the system's TrueType dialog face at the same
    // size, which borrows the characters it lacks from other fonts.
    LOGFONTA logFont = {};
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    if (dialogFont != NULL && ::GetObjectA(dialogFont, sizeof logFont, &logFont) == sizeof logFont) {
        lstrcpynA(logFont.lfFaceName, "MS Shell Dlg", LF_FACESIZE);
        if (m_fontList.CreateFontIndirect(&logFont))
            m_listFiles.SetFont(&m_fontList);
    }

    DWORD exStyle = m_listFiles.GetExtendedStyle();
    m_listFiles.SetExtendedStyle(exStyle | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < kColumnCount; ++i)
        m_listFiles.InsertColumn(i, kColumns[i].title, LVCFMT_LEFT, kColumns[i].width);
}

void CConverterDlg::InsertRow(CListCtrl& list, CStringList& texts, int index)
{
    POSITION pos = texts.GetHeadPosition();
    if (pos == NULL)
        return;
    int item = list.InsertItem(index, texts.GetNext(pos));
    for (int sub = 1; pos != NULL; ++sub)
        list.SetItemText(item, sub, texts.GetNext(pos));
}

void CConverterDlg::OnAddFiles()
{
    // Cancelled, or stopped at the limit: the progress display stays.
    bool endedEarly = false;
    try {
        AfxTranslateAllocationFailure([&] {
            std::vector<char> names(kFileNameBufferSize, '\0');
            CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT,
                            "Flash Files(*.swf)|*.swf|", AfxGetMainWnd());
            dlg.m_ofn.lpstrFile = &names[0];
            dlg.m_ofn.nMaxFile = kFileNameBufferSize;
            // The structure's size before Windows 2000 extended it, for this
            // platform (76 bytes is that size on 32-bit Windows only).
            dlg.m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
            if (dlg.DoModal() != IDOK) {
                endedEarly = true;
                return;
            }

            CSwf swf;
            int count = 0;
            CListFill fill(m_listFiles);
            POSITION pos = dlg.GetStartPosition();
            while (pos != NULL) {
                if (!AppendChosenMovie(swf, dlg.GetNextPathName(pos), count, fill)) {
                    endedEarly = true;
                    return;
                }
            }
        });
    } catch (CException* e) {
        AfxMessageBox("Open file failed");
        e->Delete();
    }
    if (endedEarly)
        return;
    m_progress.SetPos(0);
    m_staticPercent.SetWindowText("0%");
    m_listFiles.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CConverterDlg::OnAddFolder()
{
    CString folder;
    if (ChooseFolder(folder))
        AddFolderFiles(folder);
}

void CConverterDlg::AddFolderFiles(CString folder)
{
    m_listFiles.DeleteAllItems();
    CListFill fill(m_listFiles);
    int count = 0;
    AppendFolderMovies(folder, count, fill);
}

void CConverterDlg::AppendMovie(CSwf& swf, const CString& path, const CString& name)
{
    CStringList texts;
    swf.ReadSwf(path);
    ++m_nRowNo;
    BuildRowTexts(texts, m_nRowNo, name, swf, path);
    InsertRow(m_listFiles, texts, m_nRowNo);
}

bool CConverterDlg::AppendChosenMovie(CSwf& swf, const CString& path, int& count, CListFill& fill)
{
    AppendMovie(swf, path, path.Mid(path.ReverseFind('\\') + 1));
    if (++count < kMaxFilesPerCommand)
        return true;
    fill.Paint();
    MessageBox("selected file can't more than 1000!");
    return false;
}

bool CConverterDlg::AppendFolderMovies(const CString& folder, int& count, CListFill& fill)
{
    CFileFind finder;
    BOOL more = finder.FindFile(folder + "*.swf");
    while (more) {
        more = finder.FindNextFile();
        // A folder named like a movie is no movie.
        if (finder.IsDirectory())
            continue;
        try {
            AfxTranslateAllocationFailure([&] {
                CString name = finder.GetFileName();
                CSwf swf;
                AppendMovie(swf, folder + name, name);
            });
        } catch (CException* e) {
            fill.Paint();
            ShowChineseMessage(this, kOpenFileFailedZh, true);
            e->Delete();
            continue;
        }
        if (++count >= kMaxFilesPerCommand) {
            fill.Paint();
            ShowChineseMessage(this, kTooManyFilesZh, false);
            return false;
        }
    }
    return true;
}

void CConverterDlg::OnRemove()
{
    int item;
    while ((item = m_listFiles.GetNextItem(-1, LVNI_SELECTED)) != -1)
        m_listFiles.DeleteItem(item);
}

void CConverterDlg::OnRemoveAll()
{
    m_listFiles.DeleteAllItems();
}

void CConverterDlg::OnRclickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMITEMACTIVATE* pItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    if (pItem->iItem == -1)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_LIST_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup != NULL) {
        DWORD pos = ::GetMessagePos();
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, (short)LOWORD(pos), (short)HIWORD(pos), this);
    }
    menu.DestroyMenu();
}
