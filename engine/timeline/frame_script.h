// The AVM1 frame-script machine: runs the straight-line part of a frame
// script (DoAction, DoInitAction) and asks its host for what the script
// wants of timelines and sounds. It evaluates only what needs no viewer:
// constants, registers, timelines' variables and Sound objects. At the
// first action it cannot follow exactly (a branch, a function of the
// script's own, a read of anything a viewer decides) it stops, tells the
// host what it left out, and counts the records not run.
#pragma once

#include "script_host.h"

#include <memory>

struct SMovieModel;

// The machine for a movie's frame scripts; its timelines' variables and
// Sound objects last as long as it does.
std::unique_ptr<IScriptEngine> MakeFrameScriptEngine(const SMovieModel& model);
