/*
 * Keeps one progress line for several conversion threads. Start, Show and Done change the shared
 * state under one lock and then call Draw, which takes no lock itself and relies on the caller's.
 * A change that comes too soon after the last draw is stored but not shown until a later call
 * draws. Clear blanks the line through Wipe, which also forgets its width.
 */
#include "progress_bar.h"

#include <algorithm>

#include "utf8_text.h"

namespace {

const size_t kBarCells = 30;
const size_t kLabelBytes = 32;
constexpr std::chrono::milliseconds kRedrawEvery(100);

// The name cut to fit the line.
std::string Label(const std::string& name)
{
    // The cut leaves room for the three dots: 29 + 3 = 32 bytes.
    return name.size() <= kLabelBytes ? name : CutUtf8(name, kLabelBytes - 3) + "...";
}

}  // namespace

CProgressBar::CProgressBar(FILE* stream, bool enabled) : m_stream(stream), m_bEnabled(enabled) {}

void CProgressBar::SetTotal(size_t total)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_nTotal = total;
    m_bTotalKnown = true;
}

void CProgressBar::Start(size_t movie, const std::string& name)
{
    if (!m_bEnabled)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_running[movie].label = Label(name);
    Draw();
}

void CProgressBar::Show(size_t movie, int percent)
{
    if (!m_bEnabled)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    // A lookup that adds nothing: a percentage that comes after Done must not bring the movie
    // back.
    auto it = m_running.find(movie);
    if (it == m_running.end())
        return;
    it->second.percent = percent;
    Draw();
}

void CProgressBar::Done(size_t movie)
{
    if (!m_bEnabled)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_running.erase(movie);
    ++m_nDone;
    Draw();
}

void CProgressBar::Clear()
{
    if (!m_bEnabled)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    Wipe();
}

void CProgressBar::Draw()
{
    // Wiping for a row does not count: a batch of small movies would
    // otherwise redraw once a movie.
    const auto now = std::chrono::steady_clock::now();
    if (m_bEverDrawn && now - m_lastDraw < kRedrawEvery)
        return;
    if (m_running.empty())
        return;
    // The map is ordered by movie index, so its first entry is the lowest one still running.
    const Running& current = m_running.begin()->second;
    const size_t shown = static_cast<size_t>(std::max(current.percent, 0));
    // 45 percent fills 45 * 30 / 100 = 13 cells; 250 would give 75 and is held to 30, or the count
    // of dots below would wrap around.
    const size_t filled = std::min(shown * kBarCells / 100, kBarCells);
    const std::string total = m_bTotalKnown ? "/" + std::to_string(m_nTotal) : std::string();
    std::string line = "\r" + std::to_string(m_nDone) + total + " " + current.label + " [" +
                       std::string(filled, '#') + std::string(kBarCells - filled, '.') + "] " +
                       std::to_string(current.percent) + "%";
    // Pad over what a longer earlier line left behind.
    const size_t visible = line.size() - 1;
    if (visible < m_width)
        line += std::string(m_width - visible, ' ');
    m_width = std::max(m_width, visible);
    fputs(line.c_str(), m_stream);
    fflush(m_stream);
    m_bDrawn = true;
    m_bEverDrawn = true;
    m_lastDraw = now;
}

void CProgressBar::Wipe()
{
    if (!m_bDrawn)
        return;
    fputs(("\r" + std::string(m_width, ' ') + "\r").c_str(), m_stream);
    fflush(m_stream);
    m_bDrawn = false;
    m_width = 0;
}
