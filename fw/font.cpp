// CFont.
#include "font.h"

#include <string.h>

// Creates fonts through GDI and gives the handle to Attach, which makes this object its owner;
// CreatePointFont fills a LOGFONTA and ends on the same path.
BOOL CFont::CreateFontIndirect(const LOGFONTA* logFont) {
    return Attach(::CreateFontIndirectA(logFont));
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, HDC dc) {
    LOGFONTA logFont = {};
    HDC screen = dc ? dc : ::GetDC(nullptr);
    // pointSize is in tenths of a point: 120 at 96 dpi gives 120 * 96 / 720 = 16, and the minus
    // sign asks for character height, not cell height.
    logFont.lfHeight = -::MulDiv(pointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 720);
    if (!dc)
        ::ReleaseDC(nullptr, screen);
    logFont.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        strncpy(logFont.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONTA* logFont) const {
    return ::GetObjectA(m_hObject, sizeof(LOGFONTA), logFont);
}

CFont* CFont::FromHandle(HFONT font) {
    return TemporaryObject<CFont, HFONT>(font);
}
