// CString: a narrow string in the system's ANSI code page. Lengths and
// indexes count bytes; searching and replacing step over double-byte
// characters, so the trail byte of a Chinese character is never taken for a
// backslash or a dot. Accidental conversions from integers and wide strings
// are refused at compile time.
#pragma once

#include <windows.h>

#include <string>

#if defined(__MINGW_PRINTF_FORMAT)
#define FW_PRINTF_FORMAT(fmt, args) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, args)))
#else
#define FW_PRINTF_FORMAT(fmt, args)
#endif

class CString {
public:
    CString() {}
    CString(const char* text) : m_s(text ? text : "") {}
    CString(const char* text, int length) : m_s(text ? text : "", text && length > 0 ? length : 0) {}
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    CString(int) = delete;
    CString(const wchar_t*) = delete;

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);
    CString& operator=(int) = delete;
    CString& operator=(const wchar_t*) = delete;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    operator const char*() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }

    char GetAt(int index) const { return m_s.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch) { m_s.at(static_cast<size_t>(index)) = ch; }

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    CString& operator+=(int) = delete;

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Byte index of the first match at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    // Byte index of the last character equal to ch, or -1.
    int ReverseFind(char ch) const;

    // Both return the number of replacements.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);

    void MakeUpper();
    void MakeLower();

    void Format(const char* format, ...) FW_PRINTF_FORMAT(2, 3);
    void FormatV(const char* format, va_list args);

    // A writable buffer of at least minLength bytes plus the terminator. Call
    // ReleaseBuffer before using the string again; -1 takes the length up to
    // the first zero byte.
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    // Loads a string resource of the program; FALSE when it is missing or empty.
    BOOL LoadString(UINT id);

private:
    std::string m_s;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
