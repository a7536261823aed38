// A one-line progress bar on standard error, redrawn in place with "\r".
#pragma once

#include <cstdio>
#include <string>

class CProgressBar {
public:
    // Draws nothing unless enabled (standard error is a terminal).
    CProgressBar(FILE* stream, bool enabled);

    void Start(const std::string& label);
    // The percentage of frames seen; values past 100 fill the bar and are
    // shown as they are.
    void Show(int percent);
    // Wipes the bar so that the next line starts on a clean line.
    void Clear();

private:
    FILE* m_stream;
    bool m_bEnabled;
    bool m_bDrawn = false;
    std::string m_label;
    size_t m_width = 0;
};
