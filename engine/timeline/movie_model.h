// The engine's one model of a movie's sound: what sounds it defines, the
// streams and clips that hold sound, and the timelines that say when each
// plays. Built by one walk over the tags; the bodies of sounds and stream
// blocks stay in the file, known by where they lie.
#pragma once

#include "raw_file.h"
#include "sound_inventory.h"
#include "tag_walk.h"
#include "timeline_tags.h"

#include <map>
#include <string>
#include <vector>

// A DefineSound: its head and where its data lies (after the first 7
// bytes; for MP3 the data starts with SeekSamples).
struct SSoundDefinition {
    WORD nId = 0;
    SSoundFormat format = {};
    DWORD nSampleCount = 0;
    DWORD nOffset = 0;
    DWORD nLength = 0;  // as the tag declares it: the file may hold less
};

// One thing a timeline does in one of its frames.
struct STimelineEvent {
    enum Kind : BYTE { kStartSound, kPlace, kRemove, kStreamHead, kStreamBlock, kAction };
    Kind kind = kStartSound;
    bool bHasCharacter = false;  // kPlace: a character placed, not a move
    WORD nDepth = 0;             // kPlace, kRemove
    WORD nCharacter = 0;         // kPlace
    DWORD nFrame = 0;            // counted from 0
    DWORD nStart = 0;            // kStartSound: index into SMovieModel::starts;
                                 // kAction: into SMovieModel::scripts;
                                 // kPlace: into SMovieModel::names plus 1, 0 for no name
    // kStreamBlock: the whole body, SampleCount included. kStreamHead: where
    // its body lies (nOffset alone), also for a head moved before the blocks
    // that came before it, so that the tags' order can be told. kPlace: its
    // onClipEvent(load) actions, into SMovieModel::scripts plus 1 (0 for
    // none), in nOffset.
    DWORD nOffset = 0;
    DWORD nLength = 0;
    SStreamHead head = {};       // kStreamHead
};

// The movie's own timeline or a clip's (DefineSprite): its frames are
// counted by ShowFrame; what follows the last ShowFrame is never shown.
struct STimeline {
    DWORD nFrames = 0;
    std::vector<STimelineEvent> events;  // in frame order
    std::map<std::string, DWORD> labels;  // FrameLabel, in ASCII lower case: the first frame of each
    // The frame a label names, whatever its case; false when none does.
    bool Label(const std::string& label, DWORD* frame) const;
};

// A frame script's bytes (DoAction, DoInitAction): each is kept up to
// kMaxScriptBytes, and all of them up to kMaxScriptsBytes; a script cut
// there ends in a record that runs past its bytes.
constexpr size_t kMaxScriptBytes = 1024 * 1024;
constexpr size_t kMaxScriptsBytes = 32 * 1024 * 1024;

// The abcFile of each DoABC is kept up to kMaxAbcBytes (abc_file.h), and
// all of them up to kMaxAbcFilesBytes; one cut there reads as cut short.
constexpr size_t kMaxAbcFilesBytes = 32 * 1024 * 1024;

struct SMovieModel {
    std::vector<SSoundItem> inventory;     // every sound, stream and clip stream, in the movie's order
    std::vector<SSoundDefinition> sounds;  // the DefineSounds whose heads are whole, in the movie's order
    std::map<WORD, size_t> soundById;      // the first definition of each id
    std::map<WORD, std::string> exportNames;  // the first name each id is exported under
    std::map<std::string, WORD> classes;      // names (SymbolClass, ExportAssets) to ids
    STimeline root;
    std::map<WORD, STimeline> clips;  // DefineSprites, by id: the first of each
    // The later DefineSprites of an id already defined, in the movie's
    // order: nothing plays them, but their streams are sounds of the
    // inventory.
    std::vector<STimeline> shadowedClips;
    std::vector<SStartSound> starts;
    std::vector<std::vector<BYTE>> scripts;  // DoAction, DoInitAction and event handlers' bodies
    // DoInitAction at the top level: the frame it stands in and its index
    // into scripts, in the movie's order.
    std::vector<std::pair<DWORD, DWORD>> initScripts;
    // Scripts run only on events that are not followed: buttons' scripts
    // and clip events other than load. Into scripts.
    std::vector<DWORD> eventScripts;
    bool bUnreadEvents = false;  // event scripts that are not read (DefineButton's, PlaceObject3's)
    std::vector<std::string> names;  // the instance names of PlaceObject2 and 3
    int nVersion = 0;                // the movie's SWF version
    bool bScripted = false;           // DoAction, DoInitAction or DoABC
    bool bAbc = false;                // DoABC
    // FileAttributes' ActionScript 3 bit: a player runs the movie's ABC and
    // none of its DoAction and DoInitAction.
    bool bAs3 = false;
    std::vector<std::vector<BYTE>> abcFiles;  // each DoABC's abcFile, in the movie's order
    std::map<WORD, std::string> symbolClasses;  // SymbolClass: the class of each id (0: the main timeline)
    std::map<WORD, int> buttonSounds;  // sounds of each button with DefineButtonSound

    const SSoundDefinition* Sound(WORD id) const;
    const STimeline* Clip(WORD id) const;
};

// Walks the movie from tagOffset, top level and clips. The file is left
// anywhere; FALSE when it cannot be read at tagOffset.
BOOL BuildMovieModel(CRawFile& file, DWORD tagOffset, SMovieModel* model);
