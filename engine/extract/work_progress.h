// The progress of a movie's work done in steps (its soundtrack, the
// writing of its streams and clips, the writing of each event sound
// alone), sent to a window as WM_SWF_PROGRESS: one percentage from 0 to
// 100 over all the steps, each step an equal share, never going back.
#pragma once

#include "win32_api.h"

class CWorkProgress {
public:
    // Sends 0: the work starts. A null window hears nothing.
    CWorkProgress(HWND window, int steps);
    // Sends 100: the work is done, whatever its steps told.
    ~CWorkProgress();
    CWorkProgress(const CWorkProgress&) = delete;
    CWorkProgress& operator=(const CWorkProgress&) = delete;

    // done of total in the current step; more than total counts as total,
    // and a total of 0 tells nothing.
    void Part(unsigned long long done, unsigned long long total);
    // The current step is done; the next one starts.
    void EndStep();

private:
    void Send(int percent);

    HWND m_hWnd;
    int m_nSteps;
    int m_nStep = 0;
    int m_nSent = -1;
};
