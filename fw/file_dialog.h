// CFileDialog: the system's open and save dialogs, Explorer style and
// resizable. For several files, set OFN_ALLOWMULTISELECT and walk the result
// with GetStartPosition and GetNextPathName. A caller may hand in a larger
// file-name buffer through m_ofn.lpstrFile and m_ofn.nMaxFile, and may set
// m_ofn.lStructSize, before DoModal.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "afx_string.h"
#include "string_list.h"

class CWnd;

class CFileDialog {
public:
    // filter: pairs of "description|pattern|", as in "Flash Files(*.swf)|*.swf|".
    explicit CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() {}
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    OPENFILENAMEA m_ofn;

    // IDOK, or IDCANCEL when the user cancelled or the dialog failed (as when
    // the chosen names do not fit the buffer).
    virtual INT_PTR DoModal();

    POSITION GetStartPosition() const;
    // The full path at pos; moves pos to the next file or to NULL.
    CString GetNextPathName(POSITION& pos) const;
    CString GetPathName() const;
    CString GetFileName() const;

private:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;
    char m_szFileName[MAX_PATH];
    char m_szFileTitle[MAX_PATH];
    std::string m_strFilter;
    std::string m_strDefExt;
};
