// CFont: a font object.
#pragma once

#include <windows.h>

#include "gdi_object.h"
#include "temporary_map.h"

class CFont : public CGdiObject {
public:
    CFont() {}

    BOOL CreateFontIndirect(const LOGFONTA* logFont);
    BOOL CreatePointFont(int pointSize, const char* faceName, HDC dc = nullptr);
    int GetLogFont(LOGFONTA* logFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    // A wrapper for font; it does not delete the font. NULL for NULL.
    static CFont* FromHandle(HFONT font);

private:
    explicit CFont(HFONT borrowed) : CGdiObject(borrowed) {}
    friend CFont* TemporaryObject<CFont, HFONT>(HFONT);
};
