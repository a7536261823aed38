// The soundtrack's cue list beside the track, as labels an audio editor
// reads (Audacity's label format): one line a start placed,
// "start<TAB>end<TAB>text", in seconds with six decimals.
#pragma once

#include "soundtrack.h"

#include <string>
#include <vector>

class COutputSet;

// What started a sound: "main", "clip ID" or "script".
std::string StarterText(const SStarter& starter);
// A cue's label: the sound's exported name, else "sound ID", then what
// started it and in which frame: "song (clip 12, frame 30)". The name is
// made one line of UTF-8.
std::string CueText(const SCue& cue);
// Every cue's line, in the order placed.
std::string CueLabels(const std::vector<SCue>& cues);
// Writes the labels to path, through set when it is given. Empty when it
// could, else why not.
std::string WriteCueList(const std::vector<SCue>& cues, const std::string& path, COutputSet* set);
