// The AVM1 machine as the timeline player calls it: the movie's frame
// scripts, DoInitAction, and clips' load events, run on the timelines the
// player names, within one frame's bound on records.
#pragma once

#include "script_host.h"

#include <memory>

struct SMovieModel;

std::unique_ptr<IScriptEngine> MakeAvm1Engine(const SMovieModel& model);
