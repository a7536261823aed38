// Interrupts of the console converter: Ctrl-C, SIGTERM and SIGHUP on Linux,
// Ctrl-C, Ctrl-Break and the console closing on Windows.
#pragma once

#include <functional>

// From now on an interrupt calls cleanUp, in a thread of its own, and then
// ends the program with the usual status for it: on Linux the signal's own
// (the shell shows 128 + its number), on Windows STATUS_CONTROL_C_EXIT. Call
// once, before any other thread starts, so that every thread leaves the
// signals to that one.
void HandleInterrupts(std::function<void()> cleanUp);
