// The few Win32 names the engine uses, for Linux: the file calls over POSIX,
// the shell path helpers, SendMessageA to an in-process message target, and
// AfxMessageBox to standard error. Each keeps its Windows meaning.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(0xFFFFFFFF))

// Access rights.
#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
// Share modes (no meaning here: POSIX files are always shared).
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
// Dispositions.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
// Seek methods.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// GetLastError codes.
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_PROTECT 19
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_GEN_FAILURE 31

#define WM_USER 0x0400

#define MB_OK 0x00000000u
#define MB_ICONEXCLAMATION 0x00000030u
#define IDOK 1

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

// A window, as far as the engine is concerned: something that a message can
// be sent to. SendMessageA calls OnMessage in the sender's thread and hands
// back its result, as a send to a window of the same thread does on Windows.
class CMessageTarget {
public:
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~CMessageTarget() = default;
};
typedef CMessageTarget* HWND;

DWORD GetLastError();
void SetLastError(DWORD error);

// Files. Security attributes and template are not supported and must be null.
HANDLE CreateFileA(const char* path, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
// Writes the file's data through to the disk.
BOOL FlushFileBuffers(HANDLE handle);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL DeleteFileA(const char* path);
// Moves a file; fails, leaving both in place, when the new name is taken.
BOOL MoveFileA(const char* existing, const char* newName);
// With MOVEFILE_REPLACE_EXISTING a file at the new name is replaced in one
// step; without it, as MoveFileA.
#define MOVEFILE_REPLACE_EXISTING 0x1
BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags);
BOOL CreateDirectoryA(const char* path, void* security);
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// The folder for temporary files, with a trailing separator.
DWORD GetTempPathA(DWORD size, char* buffer);

// Shell path helpers.
BOOL PathFileExistsA(const char* path);
char* PathFindExtensionA(const char* path);

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Writes the text to standard error; answers IDOK.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
