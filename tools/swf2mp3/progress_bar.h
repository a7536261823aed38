// The progress line on standard error: movies done (of the total, once the
// walk has counted them), and the
// name and percentage of the earliest movie still being converted. Redrawn in
// place with "\r" at most ten times a second, whatever the movies' frame
// counts say. Safe to call from every conversion thread.
#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

class CProgressBar {
public:
    // Draws nothing unless enabled (standard error is a terminal).
    CProgressBar(FILE* stream, bool enabled);
    bool Enabled() const { return m_bEnabled; }

    // The number of movies of the run, once known.
    void SetTotal(size_t total);
    void Start(size_t movie, const std::string& name);
    // The percentage of frames seen; values past 100 fill the bar and are
    // shown as they are.
    void Show(size_t movie, int percent);
    void Done(size_t movie);
    // Wipes the line, so that a row can be printed; the next change draws
    // it again.
    void Clear();

private:
    struct Running {
        std::string label;
        int percent = 0;
    };
    void Draw();
    void Wipe();

    std::mutex m_lock;
    FILE* m_stream;
    bool m_bEnabled;
    size_t m_nTotal = 0;
    bool m_bTotalKnown = false;
    size_t m_nDone = 0;
    std::map<size_t, Running> m_running;
    bool m_bDrawn = false;
    bool m_bEverDrawn = false;
    size_t m_width = 0;
    std::chrono::steady_clock::time_point m_lastDraw;
};
