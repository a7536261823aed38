// File names for the sounds of one movie (a file a clip, a file a sound):
// made from names that the movie gives, which are untrusted, and unique
// among the movie's files and those of the other movies written into the
// same folder. The window and the console converter name them alike.
#pragma once

#include <set>
#include <string>

#include "movie_sound_files.h"

class CStemTable;

// A name from the movie made a plain file-name part: valid UTF-8 kept,
// every other byte and the characters that Windows forbids in names
// (\ / : * ? " < > | and control characters) made "_"; a name that Windows
// reserves (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or without
// an extension) gets "_" after its first part; dots and spaces at its end
// become "_"; an empty name becomes "_". No separator survives, so no name
// leaves the output folder.
std::string SafeNamePart(const std::string& bytes);

// The names taken in one output folder, compared without regard to ASCII
// case, as Windows compares them.
class CNameTable {
public:
    // batchStems: the main stems of the movies of the output folder, which
    // no sound's file may take; null for none.
    explicit CNameTable(const CStemTable* batchStems) : m_batchStems(batchStems) {}

    // The first of stem + extension, stem + "_2" + extension, ... that is free, now
    // taken. maxBytes bounds the whole name: a longer stem is cut at a UTF-8
    // character boundary first (and cut again if a dot or space ends it).
    std::string Take(const std::string& stem, size_t maxBytes, const std::string& extension = ".mp3");
    // Marks a stem (without ".mp3") as taken by this movie.
    void Reserve(const std::string& stem);

private:
    const CStemTable* m_batchStems;
    std::set<std::string> m_taken;  // folded stems
};


// The files of one movie's clips and sounds in its output folder: STEM_clipID
// for a clip's stream, and for a sound STEM_ and the name the movie exports
// it under, made safe, or STEM_soundID; never the movie's own names (STEM,
// STEM_event, and STEM_soundtrack when it writes one) nor another movie's of
// the batch.
class CSoundFileNames final : public ISoundFileNames {
public:
    CSoundFileNames(const std::string& folderText, const std::string& stem, const std::string& extension,
                    bool soundtrack, const CStemTable* batchStems);

    std::string ClipFile(WORD clipId) override;
    std::string SoundFile(const SSoundItem& sound) override;

private:
    CNameTable m_names;
    std::string m_stem;
    std::string m_extension;
    size_t m_nMaxName;  // the longest file name the output folder takes
};
