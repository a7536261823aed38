// A log of what the windows under test did, written by the window thread and
// read by the test thread.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "test_driver.h"

class EventLog {
public:
    void Add(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    int Count(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), event));
    }
    // Position of the first occurrence, or -1.
    int IndexOf(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_events.begin(), m_events.end(), event);
        return it == m_events.end() ? -1 : static_cast<int>(it - m_events.begin());
    }
    bool WaitFor(const std::string& event, int times = 1, int timeoutMs = 10000) {
        return driver::WaitUntil([&] { return Count(event) >= times; }, timeoutMs);
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};
