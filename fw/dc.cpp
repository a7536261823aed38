// CDC.
#include "dc.h"

#include <string.h>

#include "font.h"

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return ::SetBkColor(m_hDC, color);
}

int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}

CFont* CDC::SelectObject(CFont* font) {
    HGDIOBJ old = ::SelectObject(m_hDC, font ? font->m_hObject : nullptr);
    // Passing the returned font to a later call puts the earlier selection back.
    return CFont::FromHandle(static_cast<HFONT>(old));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    return ::SelectObject(m_hDC, object);
}

HGDIOBJ CDC::SelectStockObject(int index) {
    return ::SelectObject(m_hDC, ::GetStockObject(index));
}

CSize CDC::GetTextExtent(const char* text, int count) const {
    // Stays zero in both directions if measuring fails, since this overload has no other way to
    // report it.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, count, &size);
    return CSize(size);
}

BOOL CDC::GetTextExtentPoint32(const char* text, int count, LPSIZE size) const {
    // The count is in bytes, not characters, as in TextOut.
    return ::GetTextExtentPoint32A(m_hDC, text, count, size);
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    return ::TextOutA(m_hDC, x, y, text, count);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // Opaque text output with no text fills the rectangle with the background colour, so no brush
    // has to be created and deleted. The previous colour is put back for later text.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hDC, index);
}

CDC* CDC::FromHandle(HDC dc) {
    return TemporaryObject<CDC, HDC>(dc);
}

void CDC::ForgetHandle(HDC dc) {
    // The system can reuse a released handle's value, and a wrapper left behind would then be
    // found for an unrelated context.
    ForgetTemporaryObject<CDC, HDC>(dc);
}
