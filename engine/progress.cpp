// Percentages are (100 x frames seen) / frame count, not clamped at 100.
#include "progress.h"

#include "swf.h"

#include <climits>

CProgress::CProgress(HWND window, WORD frameCount)
    : m_hWnd(window), m_nFrameCount(frameCount), m_nFrames(0), m_bSent(false), m_nLastSent(0)
{
}

void CProgress::Frame()
{
    ++m_nFrames;
    if (m_hWnd == nullptr || m_nFrameCount == 0)
        return;
    const unsigned long long percent = 100 * m_nFrames / m_nFrameCount;
    // A window reads the value as an int.
    const LPARAM value = percent > INT_MAX ? INT_MAX : static_cast<LPARAM>(percent);
    if (m_bSent && value == m_nLastSent)
        return;
    m_bSent = true;
    m_nLastSent = value;
    SendMessageA(m_hWnd, WM_SWF_PROGRESS, 0, value);
}
