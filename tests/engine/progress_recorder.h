// A window that records the WM_SWF_PROGRESS values it is sent: a real
// message-only window on Windows, a message target on Linux.
#pragma once

#include "win32_api.h"

#include <memory>
#include <vector>

class ProgressRecorder {
public:
    ProgressRecorder();
    ~ProgressRecorder();
    HWND Window() const;
    std::vector<long long> Values() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
