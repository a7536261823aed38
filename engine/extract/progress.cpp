// Percentages are (100 x frames seen) / frame count, not clamped at 100.
#include "progress.h"

#include "swf.h"

#include <chrono>
#include <climits>

unsigned long long CProgress::SteadyMilliseconds()
{
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

CProgress::CProgress(HWND window, WORD frameCount, Clock clock)
    : m_hWnd(window), m_nFrameCount(frameCount), m_clock(clock), m_nFrames(0), m_bSent(false), m_nLastSent(0),
      m_nLastSentAt(0), m_bHeld(false), m_nHeld(0)
{
}

CProgress::~CProgress()
{
    Finish();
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
    // Each message is a send that waits for the window: past the end, where
    // values change every few frames for as long as the movie runs, only as
    // many go as a person can see.
    if (value > 100 && m_bSent && m_nLastSent >= 100 && m_clock() - m_nLastSentAt < kMinIntervalPastEnd) {
        m_bHeld = true;
        m_nHeld = value;
        return;
    }
    Send(value);
}

void CProgress::Finish()
{
    if (m_bHeld)
        Send(m_nHeld);
}

void CProgress::Send(LPARAM value)
{
    m_bHeld = false;
    m_bSent = true;
    m_nLastSent = value;
    if (value >= 100)
        m_nLastSentAt = m_clock();
    SendMessageA(m_hWnd, WM_SWF_PROGRESS, 0, value);
}
