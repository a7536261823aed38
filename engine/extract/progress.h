// Progress of a tag walk, sent to the reader's window as WM_SWF_PROGRESS.
#pragma once

#include "win32_api.h"

class CProgress {
public:
    // Milliseconds of a clock that only goes forward.
    typedef unsigned long long (*Clock)();
    static unsigned long long SteadyMilliseconds();
    // A movie past its header's frame count sends at most one value per
    // this many milliseconds (about 30 a second).
    static constexpr unsigned long long kMinIntervalPastEnd = 33;

    CProgress(HWND window, WORD frameCount, Clock clock = SteadyMilliseconds);
    // Sends the last value counted when it was held back.
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // Counts one ShowFrame. Up to 100 percent, sends the percentage of frames
    // seen whenever it differs from the last one sent: every distinct value
    // arrives, in order, and a window is not flooded by movies with many
    // frames per percent. Past 100 (a movie with more frames than its header
    // counts, which may run to thousands of percent) a new value is sent only
    // when kMinIntervalPastEnd has passed since the last send; the others are
    // held back, and the last of them is sent at the end. With a frame count
    // of 0 there is no percentage, and nothing is sent.
    void Frame();
    // Sends a held-back last value now; the destructor calls it too.
    void Finish();

private:
    void Send(LPARAM value);

    HWND m_hWnd;
    WORD m_nFrameCount;
    Clock m_clock;
    unsigned long long m_nFrames;
    bool m_bSent;
    LPARAM m_nLastSent;
    unsigned long long m_nLastSentAt;
    bool m_bHeld;
    LPARAM m_nHeld;
};
