// CDC: a device context. A CDC made with FromHandle (or GetDC) does not own
// its context; CPaintDC and CClientDC release theirs.
#pragma once

#include <windows.h>

#include "size.h"
#include "temporary_map.h"

class CFont;

class CDC {
public:
    CDC() : m_hDC(nullptr) {}
    virtual ~CDC() {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    // Returns the font that was selected before (a temporary wrapper).
    CFont* SelectObject(CFont* font);
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectStockObject(int index);
    CSize GetTextExtent(const char* text, int count) const;
    BOOL GetTextExtentPoint32(const char* text, int count, LPSIZE size) const;
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL DrawIcon(int x, int y, HICON icon);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    int GetDeviceCaps(int index) const;

    // A wrapper for dc that does not release it. NULL for NULL.
    static CDC* FromHandle(HDC dc);
    // Drops the temporary wrapper of dc (after the context is released).
    static void ForgetHandle(HDC dc);

protected:
    explicit CDC(HDC dc) : m_hDC(dc) {}
    friend CDC* TemporaryObject<CDC, HDC>(HDC);
};
