// SystemErrorText on Linux: the C library's text for the errno that the
// Win32 code stands for, made a sentence.
#include "last_error.h"
#include "system_error.h"

#include <cstdio>
#include <cstring>

std::string SystemErrorText(DWORD error)
{
    const int number = ErrnoFromWin32(error);
    std::string text;
    if (number != 0) {
        text = std::strerror(number);
    } else {
        char code[40];
        std::snprintf(code, sizeof code, "System error %lu", static_cast<unsigned long>(error));
        text = code;
    }
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}
