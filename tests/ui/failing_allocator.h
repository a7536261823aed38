// Memory that runs out on cue, for the tests of the window's paths that
// handle it. The test program that links failing_allocator.cpp replaces the
// global operator new: on one thread, once started, allocations are counted
// from 0, and the one given to FailAllocation fails (std::bad_alloc, or NULL
// for the nothrow forms). Every other allocation goes to malloc as usual.
#pragma once

#include <windows.h>

namespace failing {

// From now on the calling thread's allocations are counted from 0.
void StartCounting();
// Counting stops; nothing more fails.
void StopCounting();
// The number of allocations counted since StartCounting.
long Counted();
// The allocation numbered `index` after the next StartCounting fails; -1
// fails none.
void FailAllocation(long index);
// TRUE once the chosen allocation has failed.
bool Failed();

}  // namespace failing
