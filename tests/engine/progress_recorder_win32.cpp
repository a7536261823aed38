// The recorder on Windows: a message-only window of the test's own thread, so
// that SendMessageA calls its window procedure directly.
#include "progress_recorder.h"

#include "swf.h"

// Collects progress values through a window procedure that finds its Impl in the window's user
// data. The constructor creates the window first and attaches the Impl afterwards; the
// destructor's body destroys the window while m_impl is still alive.
struct ProgressRecorder::Impl {
    HWND window = nullptr;
    std::vector<long long> values;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // Messages sent during CreateWindowExA arrive before the user data is set, so self is null
        // then and they must go on to DefWindowProcA, or creation would fail.
        if (self != nullptr && message == WM_SWF_PROGRESS && wParam == 0) {
            self->values.push_back(lParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

ProgressRecorder::ProgressRecorder() : m_impl(new Impl)
{
    static const char* const kClass = "BrindlepotProgressRecorder";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &Impl::Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    // HWND_MESSAGE as the parent makes the window message-only: it is not shown and gets no
    // broadcasts.
    m_impl->window = CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrA(m_impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_impl.get()));
}

ProgressRecorder::~ProgressRecorder()
{
    DestroyWindow(m_impl->window);
}

HWND ProgressRecorder::Window() const
{
    return m_impl->window;
}

std::vector<long long> ProgressRecorder::Values() const
{
    return m_impl->values;
}
