// Progress of a tag walk, sent to the reader's window as WM_SWF_PROGRESS.
#pragma once

#include "win32_api.h"

class CProgress {
public:
    CProgress(HWND window, WORD frameCount);
    // Counts one ShowFrame. Sends the percentage of frames seen when it
    // differs from the last one sent: every distinct value arrives, in order,
    // and a window is not flooded by movies with many frames per percent.
    // With a frame count of 0 there is no percentage, and nothing is sent.
    void Frame();

private:
    HWND m_hWnd;
    WORD m_nFrameCount;
    unsigned long long m_nFrames;
    bool m_bSent;
    LPARAM m_nLastSent;
};
