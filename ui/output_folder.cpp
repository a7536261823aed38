// The output folder: the program's own folder by default, held with "/"
// separators and a trailing "/", changed only through the folder picker.
#include "converter_dlg.h"
#include "folder_dialog.h"

CString CConverterDlg::GetAppFolder()
{
    if (m_strAppFolder.IsEmpty()) {
        char path[MAX_PATH];
        DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
        if (length >= MAX_PATH)
            length = MAX_PATH - 1;
        path[length] = '\0';
        CString strPath(path);
        m_strAppFolder = strPath.Left(strPath.ReverseFind('\\') + 1);
    }
    m_strAppFolder.Replace('\\', '/');
    return m_strAppFolder;
}

void CConverterDlg::OnChooseOutputFolder()
{
    CFolderDialog dlg;
    if (!dlg.Browse())
        return;
    CString folder = dlg.m_strPath;
    // A drive root ("D:\") already ends in a backslash.
    if (folder.GetLength() > 3)
        folder += "\\";
    folder.Replace('\\', '/');
    m_editOutputFolder.SetWindowText(folder);
    m_strOutputFolder = folder;
}
