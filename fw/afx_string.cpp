// CString: searching and replacing go through the C library's multi-byte
// functions, which follow the program's multi-byte code page (the ANSI code
// page unless the program chooses another).
#include "afx_string.h"

#include <mbctype.h>
#include <mbstring.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "afx_globals.h"
#include "text_step.h"

namespace {

const unsigned char* Bytes(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

// The next character (a UTF-8 sequence, or a double-byte character), but
// never past the terminator of a string cut inside a character.
const unsigned char* NextChar(const unsigned char* p) {
    const char* next = AfxCharNext(reinterpret_cast<const char*>(p));
    // When AfxCharNext does not advance, one byte is stepped instead, so the loops here cannot
    // stall. Callers check for the end themselves.
    return next == reinterpret_cast<const char*>(p) ? p + 1 : reinterpret_cast<const unsigned char*>(next);
}

// The first occurrence of sub in text that starts on a character boundary.
// (Not every C library's _mbsstr checks the boundary.)
const char* FindText(const char* text, const char* sub) {
    const size_t length = strlen(sub);
    for (const unsigned char* p = Bytes(text); *p; p = NextChar(p)) {
        // The comparison is by bytes and case-sensitive. It stops at the terminator of text, so a
        // sub longer than the remainder is simply no match.
        if (strncmp(reinterpret_cast<const char*>(p), sub, length) == 0)
            return reinterpret_cast<const char*>(p);
    }
    // An empty sub already matches at the first character of a non-empty text; this covers the
    // empty text, where the match is its end.
    return length == 0 ? text + strlen(text) : nullptr;
}

}  // namespace

CString& CString::operator=(const char* text) {
    m_s = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    m_s.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_s += text.m_s;
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text)
        m_s += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    m_s += ch;
    return *this;
}

int CString::Compare(const char* text) const {
    // Compares by characters of the multi-byte code page, whereas the comparison operators below
    // compare plain bytes. Null counts as an empty string.
    return _mbscmp(Bytes(m_s.c_str()), Bytes(text ? text : ""));
}

int CString::CompareNoCase(const char* text) const {
    return _mbsicmp(Bytes(m_s.c_str()), Bytes(text ? text : ""));
}

CString CString::Left(int count) const {
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    // The count is in bytes, so the caller must choose one that ends on a character boundary.
    return CString(m_s.c_str(), count);
}

CString CString::Right(int count) const {
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_s.c_str() + GetLength() - count, count);
}

CString CString::Mid(int first) const {
    // The whole length is more than can remain after first; the other overload trims it.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    if (first < 0)
        first = 0;
    if (first >= GetLength() || count <= 0)
        return CString();
    // Subtracting avoids the overflow that first + count could cause with a huge count. With
    // length 10, first 7 and count 5, three bytes are returned.
    if (count > GetLength() - first)
        count = GetLength() - first;
    return CString(m_s.c_str() + first, count);
}

int CString::Find(char ch, int start) const {
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    const unsigned char* base = Bytes(m_s.c_str());
    const unsigned char* hit = _mbschr(base + start, static_cast<unsigned char>(ch));
    // Searching for a zero byte finds the terminator, which is not part of the text, so that hit
    // is reported as -1.
    return hit && *hit ? static_cast<int>(hit - base) : -1;
}

int CString::Find(const char* sub, int start) const {
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    // Unlike the search for a single character, start may equal the length here: an empty sub then
    // matches at the very end.
    if (start > GetLength())
        return -1;
    // The scan takes start as the beginning of a character; an index inside a double-byte
    // character would shift the boundaries. The result counts from the start of the string, not
    // from start.
    const char* hit = FindText(m_s.c_str() + start, sub);
    return hit ? static_cast<int>(hit - m_s.c_str()) : -1;
}

int CString::ReverseFind(char ch) const {
    const unsigned char* base = Bytes(m_s.c_str());
    const unsigned char* hit = _mbsrchr(base, static_cast<unsigned char>(ch));
    return hit && *hit ? static_cast<int>(hit - base) : -1;
}

int CString::Replace(char oldCh, char newCh) {
    if (oldCh == newCh || m_s.empty())
        return 0;
    int count = 0;
    unsigned char* p = reinterpret_cast<unsigned char*>(&m_s[0]);
    unsigned char* end = p + m_s.size();
    // Bounded by the stored size rather than by a zero byte. One byte replaces another, so the
    // length and the end pointer stay valid.
    while (p < end) {
        if (*p == static_cast<unsigned char>(oldCh)) {
            *p = static_cast<unsigned char>(newCh);
            ++count;
        }
        p = const_cast<unsigned char*>(NextChar(p));
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    // An empty search text would match without moving forward, and the loop below would never end.
    if (!oldText || !*oldText)
        return 0;
    if (!newText)
        newText = "";
    const size_t oldLength = strlen(oldText);
    std::string out;
    int count = 0;
    const char* from = m_s.c_str();
    while (const char* hit = FindText(from, oldText)) {
        out.append(from, hit - from);
        out += newText;
        // The search resumes behind the match in the old text, so inserted text is never searched
        // again. Replacing aa by b in aaa gives ba and returns 1.
        from = hit + oldLength;
        ++count;
    }
    // Without a match the string is left untouched, and the empty out is dropped.
    if (count) {
        out.append(from);
        m_s.swap(out);
    }
    return count;
}

void CString::MakeUpper() {
    if (!m_s.empty())
        _mbsupr(reinterpret_cast<unsigned char*>(&m_s[0]));
}

void CString::MakeLower() {
    if (!m_s.empty())
        _mbslwr(reinterpret_cast<unsigned char*>(&m_s[0]));
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes an argument list, so it runs on a copy and leaves args for the formatting
    // pass.
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length reports a formatting error; the string becomes empty rather than keeping
    // its old text.
    if (length < 0) {
        m_s.clear();
        return;
    }
    std::string out(static_cast<size_t>(length), '\0');
    // The extra byte is for the terminator, which lands on the string's own. Formatting into a
    // separate string lets an argument point into this string's current text.
    vsnprintf(&out[0], out.size() + 1, format, args);
    m_s.swap(out);
}

char* CString::GetBuffer(int minLength) {
    // Only ever grows, and the new bytes are zero. From abc, GetBuffer(10) gives a length of 10;
    // after writing hello, ReleaseBuffer() cuts it to 5.
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return &m_s[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        newLength = static_cast<int>(strlen(m_s.c_str()));
    // Can only shorten: a newLength beyond the current length is ignored, as no such bytes were
    // handed out.
    if (newLength < GetLength())
        m_s.resize(static_cast<size_t>(newLength));
}

BOOL CString::LoadString(UINT id) {
    // LoadStringW with a zero length hands back a pointer into the resource
    // itself, which tells the full length without guessing a buffer size.
    const wchar_t* text = nullptr;
    // The resource text is not zero-terminated, so length has to go along with the pointer into
    // both conversions below. Given an explicit length, they neither count nor write a terminator.
    int length = ::LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<wchar_t*>(&text), 0);
    if (length <= 0 || !text) {
        Empty();
        return FALSE;
    }
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text, length, &out[0], bytes, nullptr, nullptr);
    m_s.swap(out);
    // A text that could not be converted leaves the string empty and also returns FALSE.
    return !m_s.empty();
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b) {
    // Starts empty and appends, because constructing from a char would select the deleted int
    // constructor.
    CString r;
    r += a;
    r += b;
    return r;
}

bool operator==(const CString& a, const CString& b) {
    // Both sides convert to const char*, so the comparison ends at the first zero byte and does
    // not depend on the code page.
    return strcmp(a, b) == 0;
}

bool operator==(const CString& a, const char* b) {
    return strcmp(a, b ? b : "") == 0;
}

bool operator==(const char* a, const CString& b) {
    // Swapped so that the overload above deals with a null pointer.
    return b == a;
}

bool operator!=(const CString& a, const CString& b) {
    return !(a == b);
}

bool operator!=(const CString& a, const char* b) {
    return !(a == b);
}

bool operator!=(const char* a, const CString& b) {
    return !(b == a);
}

bool operator<(const CString& a, const CString& b) {
    return strcmp(a, b) < 0;
}
