// CFileFind: one entry is read ahead, so that FindNextFile can tell whether
// the entry it moves to is the last.
#include "file_find.h"

#include <string.h>

#include <vector>

CFileFind::CFileFind() : m_hFind(INVALID_HANDLE_VALUE), m_found(), m_next(), m_bHaveFound(FALSE), m_bHaveNext(FALSE) {}

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    if (m_hFind != INVALID_HANDLE_VALUE) {
        ::FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }
    m_bHaveFound = FALSE;
    m_bHaveNext = FALSE;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(const char* pattern) {
    Close();
    if (!pattern)
        pattern = "*.*";
    m_hFind = ::FindFirstFileA(pattern, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    m_bHaveNext = TRUE;

    // The folder part of the pattern's full path, with its separator; asked
    // for its size first, as a path in UTF-8 may take three bytes a character.
    DWORD size = ::GetFullPathNameA(pattern, 0, nullptr, nullptr);
    if (size > 0) {
        std::vector<char> full(size);
        char* namePart = nullptr;
        DWORD length = ::GetFullPathNameA(pattern, size, full.data(), &namePart);
        if (length > 0 && length < size) {
            if (namePart)
                *namePart = '\0';
            m_strRoot = full.data();
        }
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_hFind == INVALID_HANDLE_VALUE || !m_bHaveNext)
        return FALSE;
    m_found = m_next;
    m_bHaveFound = TRUE;
    m_bHaveNext = ::FindNextFileA(m_hFind, &m_next);
    return m_bHaveNext;
}

CString CFileFind::GetFileName() const {
    return m_bHaveFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    return m_bHaveFound ? m_strRoot + m_found.cFileName : CString();
}

BOOL CFileFind::IsDirectory() const {
    return m_bHaveFound && (m_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CFileFind::IsDots() const {
    return IsDirectory() && (strcmp(m_found.cFileName, ".") == 0 || strcmp(m_found.cFileName, "..") == 0);
}

ULONGLONG CFileFind::GetLength() const {
    return m_bHaveFound ? (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow : 0;
}
