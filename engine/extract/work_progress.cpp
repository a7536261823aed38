// A value is sent only when it grows: each message is a send that waits for
// the window, so at most 101 go for a movie, as for the window's own files.
#include "work_progress.h"

#include "swf.h"

CWorkProgress::CWorkProgress(HWND window, int steps) : m_hWnd(window), m_nSteps(steps > 0 ? steps : 1)
{
    Send(0);
}

CWorkProgress::~CWorkProgress()
{
    Send(100);
}

void CWorkProgress::Part(unsigned long long done, unsigned long long total)
{
    if (total == 0 || m_nStep >= m_nSteps)
        return;
    if (done > total)
        done = total;
    const unsigned long long whole = 100ULL * m_nStep * total + 100ULL * done;
    Send(static_cast<int>(whole / (total * static_cast<unsigned long long>(m_nSteps))));
}

void CWorkProgress::EndStep()
{
    if (m_nStep < m_nSteps)
        ++m_nStep;
    Send(100 * m_nStep / m_nSteps);
}

void CWorkProgress::Send(int percent)
{
    if (m_hWnd == nullptr || percent <= m_nSent)
        return;
    m_nSent = percent;
    SendMessageA(m_hWnd, WM_SWF_PROGRESS, 0, percent);
}
