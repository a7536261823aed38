// The bodies of the tags that put sound on a timeline, read into plain
// records: SOUNDINFO with StartSound and StartSound2, the placing and
// removing of characters, and what a button's sounds are.
#pragma once

#include "tag_walk.h"

#include <string>
#include <vector>

// One point of a sound's volume envelope: where (sample frames at 44.1 kHz
// from the start of the sound as played) and the two channels' levels,
// 0 to 32768.
struct SEnvelopePoint {
    DWORD nPos44;
    WORD nLeft;
    WORD nRight;
};

struct SSoundInfo {
    bool bSyncStop = false;
    bool bNoMultiple = false;
    bool bHasIn = false;
    bool bHasOut = false;
    DWORD nIn44 = 0;   // sample frames at 44.1 kHz, whatever the sound's rate
    DWORD nOut44 = 0;
    WORD nLoops = 0;   // 0 and 1 both play once
    std::vector<SEnvelopePoint> envelope;
};

// StartSound (15) or StartSound2 (89): the sound by id or by class name.
struct SStartSound {
    bool bByClass = false;
    WORD nId = 0;
    std::string className;
    SSoundInfo info;
};

// What a PlaceObject, PlaceObject2 or PlaceObject3 does to a depth.
struct SPlacement {
    WORD nDepth = 0;
    bool bHasCharacter = false;  // a character placed at the depth
    WORD nCharacter = 0;
    std::string name;  // the instance name, "" for none
    // Clip events (onClipEvent): the events each handler answers, as
    // CLIPEVENTFLAGS (the low byte: KeyUp, KeyDown, MouseUp, MouseDown,
    // MouseMove, Unload, EnterFrame, Load), and its actions.
    struct SClipAction {
        DWORD nEvents = 0;
        std::vector<BYTE> actions;
    };
    std::vector<SClipAction> clipActions;
    bool bUnreadClipActions = false;
};

constexpr DWORD kClipEventLoad = 0x01;

// Each reads what is left of the body; false when it is cut short before
// the fields that matter. A SOUNDINFO cut inside its envelope keeps the
// points read whole.
bool ReadStartSound(CTagBody& body, bool byClass, SStartSound* start);
// version: the movie's, which sets the width of clip events' flags; each
// handler's actions are kept up to maxActions bytes.
bool ReadPlacement(CTagBody& body, DWORD code, int version, size_t maxActions, SPlacement* placement);
// DefineButton2's actions, each condition's in turn, up to maxActions bytes
// in all; false for a DefineButton2 cut before its head.
bool ReadButtonActions(CTagBody& body, size_t maxActions, std::vector<std::vector<BYTE>>* actions);
// RemoveObject and RemoveObject2: the depth.
bool ReadRemoval(CTagBody& body, DWORD code, WORD* depth);
// DefineButtonSound: the button's id and how many of its four sounds name
// a sound.
bool ReadButtonSounds(CTagBody& body, WORD* button, int* sounds);
// A NUL-terminated string of at most kMaxExportName bytes.
bool ReadName(CTagBody& body, std::string* name);
