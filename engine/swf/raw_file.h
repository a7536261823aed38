// CRawFile: the owner of one Win32 file handle. Every operation is a single
// Win32 call; there is no buffer and no position of its own.
#pragma once

#include "win32_api.h"

class CRawFile {
public:
    CRawFile();
    ~CRawFile();
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    // Read-only access opens an existing file only; access that includes
    // writing creates the file or truncates an existing one. Nonzero when a
    // valid handle was obtained.
    BOOL Open(const char* path, DWORD access);
    // Creates a temporary file that must not exist yet (read and write
    // access); an existing file is never opened.
    BOOL CreateNew(const char* path);
    void Close();
    DWORD Seek(LONG distance, DWORD method);
    DWORD SeekToBegin();
    DWORD GetLength();
    DWORD Read(void* buffer, DWORD count);
    DWORD Write(const void* buffer, DWORD count);

    HANDLE m_hFile;
};
