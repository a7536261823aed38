// CRawFile: each operation is one Win32 call on the handle it owns.
#include "raw_file.h"

CRawFile::CRawFile() : m_hFile(INVALID_HANDLE_VALUE) {}

CRawFile::~CRawFile()
{
    Close();
}

BOOL CRawFile::Open(const char* path, DWORD access)
{
    // Reading never creates a file; writing starts the file empty.
    const DWORD disposition = (access & FILE_WRITE_DATA) != 0 ? CREATE_ALWAYS : OPEN_EXISTING;
    m_hFile = CreateFileA(path, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

BOOL CRawFile::CreateNew(const char* path)
{
    // Only temporary files are made this way: Windows then keeps them in
    // memory rather than hurry them to the disk. Shared for deletion, so
    // that an interrupted program can remove a copy that is still open.
    m_hFile = CreateFileA(path, FILE_READ_DATA | FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

void CRawFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

DWORD CRawFile::Seek(LONG distance, DWORD method)
{
    return SetFilePointer(m_hFile, distance, nullptr, method);
}

DWORD CRawFile::SeekToBegin()
{
    return Seek(0, FILE_BEGIN);
}

DWORD CRawFile::GetLength()
{
    return GetFileSize(m_hFile, nullptr);
}

DWORD CRawFile::Read(void* buffer, DWORD count)
{
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        return 0;
    return read;
}

DWORD CRawFile::Write(const void* buffer, DWORD count)
{
    DWORD written = 0;
    WriteFile(m_hFile, buffer, count, &written, nullptr);
    return written;
}
