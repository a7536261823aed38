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
