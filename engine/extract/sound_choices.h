// What to write of a movie, as the user chose it in the window's Options or
// on the console converter's command line: the one description that goes
// down to every writer of the movie's files.
#pragma once

#include "audio_format.h"
#include "soundtrack.h"

// What to write of a movie beyond its stream and event files.
struct SSoundChoices {
    bool bSprites = false;     // each clip's stream to NAME_clipID
    bool bEach = false;        // each event sound to a file of its own, not NAME_event
    bool bSoundtrack = false;  // the whole soundtrack to NAME_soundtrack, in place of NAME and NAME_event
    bool bCues = false;        // with the soundtrack, its cue list to NAME_soundtrack.txt
    EAudioFormat format = EAudioFormat::kMp3;  // of every file
    double fMaxSeconds = kDefaultMaxTrackSeconds;  // the longest soundtrack; 0 for no limit

    // All clear and MP3: NAME.mp3 and NAME_event.mp3, as the reader's own
    // extraction writes them.
    bool IsDefault() const
    {
        return !bSprites && !bEach && !bSoundtrack && format == EAudioFormat::kMp3;
    }
};
