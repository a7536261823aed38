// The ActionScript 3 machine: runs the straight-line part of the frame
// scripts that a movie's timeline classes register with addFrameScript, and
// of their constructors, and asks its host for what they want of timelines
// and sounds. It follows what needs no viewer: constants, registers, the
// operand and scope stacks, the fields of the movie's own objects, its own
// methods and classes, timeline control, sound classes and their channels,
// SoundMixer. What it cannot know (the stage, the mouse, timers, anything
// of the player's it does not model) is an unknown value that it carries
// on with; a decision on one ends the script, and the host is told why.
#pragma once

#include "script_host.h"

#include <memory>

struct SMovieModel;

// The machine for a movie's ABC (the movie's every DoABC, read and checked
// when it is made); its objects last as long as it does.
std::unique_ptr<IScriptEngine> MakeAs3Engine(const SMovieModel& model);
