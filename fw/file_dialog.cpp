// CFileDialog.
#include "file_dialog.h"

#include <string.h>

#include "afx_globals.h"
#include "modal_owner.h"
#include "wnd.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_ofn(), m_bOpenFileDialog(openFileDialog), m_pParentWnd(parent), m_szFileName(), m_szFileTitle() {
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.hInstance = AfxGetInstanceHandle();
    if (fileName)
        strncpy(m_szFileName, fileName, MAX_PATH - 1);
    if (defExt) {
        m_strDefExt = defExt;
        m_ofn.lpstrDefExt = m_strDefExt.c_str();
    }
    if (filter) {
        // "a|b|" becomes "a\0b\0" plus the list's closing zero.
        m_strFilter = filter;
        for (char& ch : m_strFilter) {
            if (ch == '|')
                ch = '\0';
        }
        m_strFilter.append(2, '\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal() {
    if (!m_ofn.hwndOwner) {
        CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
        if (owner && owner->m_hWnd && ::IsWindow(owner->m_hWnd))
            m_ofn.hwndOwner = ::GetAncestor(owner->m_hWnd, GA_ROOT);
    }
    // A caller asking for the structure as it was before Windows 2000 (76
    // bytes in a 32-bit program) gets that structure's size in this build;
    // any smaller size would make the dialog fail.
    if (m_ofn.lStructSize < OPENFILENAME_SIZE_VERSION_400A)
        m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    if (m_ofn.lpstrFile && m_ofn.nMaxFile)
        m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
    BOOL chosen;
    {
        CModalOwner modal(m_ofn.hwndOwner);
        chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    }
    return chosen ? IDOK : IDCANCEL;
}

POSITION CFileDialog::GetStartPosition() const {
    if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0])
        return nullptr;
    return m_ofn.lpstrFile;
}

// With several files chosen the buffer holds the folder, then each name,
// each ending in a zero, and one more zero at the end; with one file it holds
// just that file's path.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* item = static_cast<const char*>(pos);
    if (!item) {
        return CString();
    }
    const char* buffer = m_ofn.lpstrFile;
    if (item == buffer) {
        const char* next = buffer + strlen(buffer) + 1;
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !*next) {
            pos = nullptr;
            return CString(buffer);
        }
        item = next;
    }
    const char* next = item + strlen(item) + 1;
    pos = *next ? const_cast<char*>(next) : nullptr;

    // A name may come back as a full path of its own.
    if ((item[0] && item[1] == ':') || (item[0] == '\\' && item[1] == '\\'))
        return CString(item);
    CString path(buffer);
    // A drive root comes with its backslash; the multi-byte search makes
    // sure a trail byte equal to '\\' is not taken for one.
    const int last = path.GetLength() - 1;
    if (last >= 0 && path.ReverseFind('\\') != last && path.ReverseFind('/') != last)
        path += '\\';
    return path + item;
}

CString CFileDialog::GetPathName() const {
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    if (m_ofn.lpstrFileTitle && m_ofn.lpstrFileTitle[0])
        return CString(m_ofn.lpstrFileTitle);
    CString path(m_ofn.lpstrFile);
    return path.Mid(path.ReverseFind('\\') + 1);
}
