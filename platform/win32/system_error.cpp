// SystemErrorText on Windows: FormatMessageA's text, in the program's code
// page, less the line break it ends with.
#include "system_error.h"

#include <cstdio>

std::string SystemErrorText(DWORD error)
{
    char* buffer = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text and store its address in
    // buffer, hence the cast of a pointer's address. Without IGNORE_INSERTS, a text with
    // placeholders such as %1 would look for arguments that are not passed here.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer), 0,
                       nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr)
        text.assign(buffer, length);
    if (buffer != nullptr)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // Also reached when FormatMessageA fails, since text then stays empty. The longest result,
    // with ten digits, takes 25 bytes with its NUL.
    if (text.empty()) {
        char code[40];
        std::snprintf(code, sizeof code, "System error %lu.", static_cast<unsigned long>(error));
        text = code;
    }
    return text;
}
