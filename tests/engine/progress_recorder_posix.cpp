// The recorder on Linux: a message target that SendMessageA calls.
#include "progress_recorder.h"

#include "swf.h"

// Keeps the lParam of each WM_SWF_PROGRESS message whose wParam is 0, in order of arrival; the
// Impl is itself the message target, so its address serves as the window handle while the recorder
// lives.
struct ProgressRecorder::Impl : CMessageTarget {
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SWF_PROGRESS && wParam == 0)
            values.push_back(lParam);
        return 0;
    }
    std::vector<long long> values;
};

ProgressRecorder::ProgressRecorder() : m_impl(new Impl) {}
ProgressRecorder::~ProgressRecorder() = default;

HWND ProgressRecorder::Window() const
{
    return m_impl.get();
}

std::vector<long long> ProgressRecorder::Values() const
{
    return m_impl->values;
}
