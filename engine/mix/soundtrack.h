// The movie's soundtrack: what it sounds like when its main timeline plays
// through once from its first frame and the clips then on stage play
// through, with its frame actions and the sounds the straight-line part of
// its frame scripts starts, as 16-bit stereo PCM at 44.1 kHz.
#pragma once

#include "script_host.h"
#include "movie_model.h"
#include "sound_decoder.h"
#include "timeline_player.h"

#include <string>
#include <vector>

// The longest soundtrack unless the user says otherwise: 6 hours, which no
// real movie's track reaches, while a movie of a few KB can ask for months
// (65,535 frames at 1/256 frame a second).
constexpr double kDefaultMaxTrackSeconds = 6 * 3600;
// The longest silence a soundtrack's file ends with: 10 minutes, longer than
// the quiet last frames of any real movie, while what a movie of a few KB
// asks for after its last sound can be hours of nothing (the limit above),
// 3.8 GB as WAV. Silence between sounds is written whole.
constexpr double kLongestSilentTailSeconds = 10 * 60;

// The most sounds, event sounds and streams, that play at once, as in a
// player: a sound that starts while this many sound is not heard. It also
// bounds the mix's work, whatever a movie starts.
constexpr size_t kMaxSounds = 32;

struct SSoundtrackSettings {
    // The longest track, in sample frames: what would play past it is cut.
    // 0: no limit.
    unsigned long long nMaxFrames = 0;
    // The longest silence after the last sound that a track's file ends
    // with, in sample frames.
    unsigned long long nLongestSilentTail = static_cast<unsigned long long>(kLongestSilentTailSeconds * kMixRate);
    // Bytes of decoded event sounds kept for their next start once they
    // stop playing (those that play are held whatever their size).
    size_t nDecodedBudget = 16 * 1024 * 1024;
    // Bytes of the longest event sound decoded whole and shared by its
    // voices (12 s of 44.1 kHz stereo); a longer one is decoded by each
    // voice as it plays.
    size_t nWholeSoundBytes = 2 * 1024 * 1024;
};

// One start of an event sound placed on the track: a line of its cue list.
struct SCue {
    SoundTime nTime = 0;  // sample frames at 44.1 kHz
    SoundTime nEnd = 0;   // where that start's sound ended as played; nTime when not known
    unsigned long long nFrame = 0;  // the frame (from 1) it started in, counted on through the clips' run-out
    WORD nId = 0;
    std::string name;  // the first name the movie exports the sound under; empty when none
    SStarter starter;
};

struct SSoundtrackReport {
    DWORD nFrames = 0;            // ShowFrames of the main timeline
    DWORD nRate256 = 0;           // the header's 8.8 frame rate
    unsigned long long nSamples = 0;  // sample frames written
    unsigned long long nStarts = 0;   // event sound starts placed
    unsigned long long nClipped = 0;  // samples (one channel's each) clipped
    SScriptCounts actions;            // frame scripts' action records run and not run
    bool bScripted = false;
    bool bSound = false;          // some sound was placed (a start or a stream block that decodes)
    bool bWriteFailed = false;    // out stopped
    bool bCut = false;            // the track reached nMaxFrames with more to play
    std::vector<std::string> leftOut;  // what could not be rendered, each once
    std::vector<SCue> cues;            // every start placed, in the order placed
    double Seconds() const { return static_cast<double>(nSamples) / 44100.0; }
};

// The longest track of seconds (0: no limit) in sample frames at 44.1 kHz.
unsigned long long MaxTrackFrames(double seconds);

// Renders the soundtrack of a movie whose model is built, reading its sound
// from file, into out. rate256 is the header's frame rate times 256.
SSoundtrackReport RenderSoundtrack(CRawFile& file, const SMovieModel& model, DWORD rate256, IPcmSink& out,
                                   const SSoundtrackSettings& settings = SSoundtrackSettings());
