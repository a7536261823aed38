// Every bound of the AVM1 machine, in one place. A script that reaches one
// stops there, as at any point it cannot follow, and the bound is named in
// what is left out; none of them is reached by a script that a player runs
// in reasonable time.
#pragma once

#include <cstddef>

// Action records run in one frame of the main timeline, all scripts of all
// timelines together: a loop on known values that never ends stops here.
constexpr unsigned long kMaxFrameRecords = 100000;
// Calls of the script's own functions within one another.
constexpr unsigned kMaxCallDepth = 64;
// Values on the stack of one running script and its calls.
constexpr size_t kMaxStack = 4096;
// The length of a string the machine makes or keeps.
constexpr size_t kMaxString = 65536;
// Objects (plain, arrays, functions, Sound objects) made by all scripts.
constexpr size_t kMaxObjects = 65536;
// Members of all objects and variables of all timelines together.
constexpr size_t kMaxMembers = 262144;
// Registers of a DefineFunction2 (its count is a byte) and of everything
// else.
constexpr unsigned kFunction2Registers = 256;
constexpr unsigned kPlainRegisters = 4;
// Names that code not followed mentions, kept to tell a name that such code
// may have set from one nothing set; past this any name may have been set.
constexpr size_t kMaxUnfollowedNames = 65536;
// Seconds of the track the main timeline may spend waiting on the clock
// (a goto back decided by getTimer()) before its run ends.
constexpr unsigned kMaxClockWaitSeconds = 600;
