// The output folder: the program's own folder by default, held with "/"
// separators and a trailing "/", changed only through the folder picker.
#include "converter_dlg.h"
#include "folder_dialog.h"

CString CConverterDlg::GetAppFolder()
{
    if (m_strAppFolder.IsEmpty()) {
        // The program's path whole, however many bytes its names take: the
        // call fills the buffer to the end when the path does not fit.
        CString strPath;
        for (DWORD size = MAX_PATH; size <= 64 * 1024; size *= 2) {
            DWORD length = ::GetModuleFileNameA(NULL, strPath.GetBuffer(static_cast<int>(size)), size);
            strPath.ReleaseBuffer(length < size ? static_cast<int>(length) : 0);
            if (length < size)
                break;
        }
        m_strAppFolder = strPath.Left(strPath.ReverseFind('\\') + 1);
    }
    m_strAppFolder.Replace('\\', '/');
    return m_strAppFolder;
}

// A folder chosen in the folder picker, with its trailing backslash: a
// drive root ("D:\") already has one. FALSE when the user chose none.
BOOL CConverterDlg::ChooseFolder(CString& folder)
{
    CFolderDialog dlg;
    if (!dlg.Browse())
        return FALSE;
    folder = dlg.m_strPath;
    if (folder.GetLength() > 3)
        folder += "\\";
    return TRUE;
}

void CConverterDlg::OnChooseOutputFolder()
{
    CString folder;
    if (!ChooseFolder(folder))
        return;
    folder.Replace('\\', '/');
    m_editOutputFolder.SetWindowText(folder);
    m_strOutputFolder = folder;
}
