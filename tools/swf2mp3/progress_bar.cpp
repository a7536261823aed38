#include "progress_bar.h"

#include <algorithm>

namespace {
const size_t kBarCells = 30;
const size_t kLabelChars = 32;
}  // namespace

CProgressBar::CProgressBar(FILE* stream, bool enabled) : m_stream(stream), m_bEnabled(enabled) {}

void CProgressBar::Start(const std::string& label)
{
    m_label = label.size() > kLabelChars ? label.substr(0, kLabelChars - 3) + "..." : label;
}

void CProgressBar::Show(int percent)
{
    if (!m_bEnabled)
        return;
    int shown = std::max(percent, 0);
    size_t filled = std::min<size_t>(static_cast<size_t>(shown) * kBarCells / 100, kBarCells);
    std::string line = "\r" + m_label + " [" + std::string(filled, '#') + std::string(kBarCells - filled, '.') +
                       "] " + std::to_string(percent) + "%";
    // Pad over what a longer earlier line left behind.
    size_t visible = line.size() - 1;
    if (visible < m_width)
        line += std::string(m_width - visible, ' ');
    m_width = std::max(m_width, visible);
    fputs(line.c_str(), m_stream);
    fflush(m_stream);
    m_bDrawn = true;
}

void CProgressBar::Clear()
{
    if (!m_bDrawn)
        return;
    fputs(("\r" + std::string(m_width, ' ') + "\r").c_str(), m_stream);
    fflush(m_stream);
    m_bDrawn = false;
    m_width = 0;
}
