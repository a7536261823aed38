// Timelines by name, as AVM1 scripts write them: slash paths ("/music",
// "../", "/clip/inner"), dot paths ("_root.music.loop", "_parent",
// "this.music"), and a variable after a path ("/music:volume",
// "_root.music.volume"). Only _level0 exists: a movie loaded into another
// level is not followed.
#pragma once

#include "script_host.h"

#include <string>

// The timeline a target path names from base; 0 when a part of it names no
// clip on stage (or a level other than 0).
TimelineRef ResolveTarget(IScriptHost& host, TimelineRef base, const std::string& path);

// A path to a variable split into the target and the name: "/a/b:v" and
// "a.b.v" give "/a/b" or "a.b", and "v". false for a plain name.
bool SplitVariablePath(const std::string& path, std::string* target, std::string* name);

// A timeline's path in dots ("_level0.music.loop") and slashes
// ("/music/loop"), as TargetPath and _target give them.
std::string DotPath(IScriptHost& host, TimelineRef timeline);
std::string SlashPath(IScriptHost& host, TimelineRef timeline);
