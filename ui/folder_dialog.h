// CFolderDialog: the shell's browse-for-folder dialog, handing back the
// file-system path of the chosen folder.
#pragma once

#include "afx.h"

class CFolderDialog {
public:
    CFolderDialog();
    virtual ~CFolderDialog();

    // TRUE when the user chose a folder with a file-system path, now in m_strPath.
    BOOL Browse();

    static int CALLBACK BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    CString m_strPath;           // out: the chosen folder
    CString m_strRoot;           // in: top of the tree; empty means the desktop
    CString m_strInitialFolder;  // in: selected when the dialog opens; empty means none
    CString m_strTitle;          // in: text above the tree; empty means "Open"
    int m_iImage;                // out: system image list index of the chosen folder's icon
};
