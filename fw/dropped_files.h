// CDroppedFiles: the files and folders of one drop from the shell (the HDROP
// of WM_DROPFILES), read as full paths in the program's code page. It lets go
// of the drop when it goes.
//
//   void CMyDlg::OnDropFiles(HDROP hDropInfo) {
//       CDroppedFiles dropped(hDropInfo);
//       for (UINT i = 0; i < dropped.GetCount(); ++i)
//           use(dropped.GetPath(i));
//   }
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "afx_string.h"

class CDroppedFiles {
public:
    explicit CDroppedFiles(HDROP hDrop);
    ~CDroppedFiles();
    CDroppedFiles(const CDroppedFiles&) = delete;
    CDroppedFiles& operator=(const CDroppedFiles&) = delete;

    UINT GetCount() const;
    // The path of entry `index`, whatever its length; empty past the end.
    CString GetPath(UINT index) const;

private:
    HDROP m_hDrop;
};
