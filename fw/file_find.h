// CFileFind: walks the entries of one folder that match a pattern.
//
//   BOOL more = find.FindFile("C:\\movies\\*.swf");
//   while (more) {
//       more = find.FindNextFile();   // FALSE on the last entry, still valid
//       use(find.GetFilePath());
//   }
#pragma once

#include <windows.h>

#include "afx_string.h"

class CFileFind {
public:
    CFileFind();
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // TRUE when at least one entry matches; FindNextFile then fetches it.
    BOOL FindFile(const char* pattern = "*.*");
    // Moves to the next entry; FALSE when that entry is the last.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetRoot() const { return m_strRoot; }
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    ULONGLONG GetLength() const;

private:
    HANDLE m_hFind;
    WIN32_FIND_DATAA m_found;
    WIN32_FIND_DATAA m_next;
    BOOL m_bHaveFound;
    BOOL m_bHaveNext;
    CString m_strRoot;
};
