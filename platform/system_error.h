// The system's own text for an error code that GetLastError reported, for
// messages that name a file and the reason.
#pragma once

#include "win32_api.h"

#include <string>

// One sentence without a line break, e.g. "There is not enough space on the
// disk."; a text naming the code when the system has none.
std::string SystemErrorText(DWORD error);
