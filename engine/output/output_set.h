// The files of one movie, put in place together: each is written under a
// temporary name in the folder of its final name and renamed to that name
// only when the movie is done, so that no final name ever holds a partly
// written file. The window writes its files directly and has no set.
#pragma once

#include "win32_api.h"

#include <string>
#include <vector>

class COutputSet {
public:
    // mainPath is put in place after every other file of the set, so that
    // a file standing at mainPath means the set before it is complete.
    explicit COutputSet(std::string mainPath);
    // Deletes the temporary files not put in place.
    ~COutputSet();
    COutputSet(const COutputSet&) = delete;
    COutputSet& operator=(const COutputSet&) = delete;

    // ".swf2mp3-<16 hex digits>.part" in the folder of finalPath, the digits
    // made from its file name: the same final name always has the same
    // temporary name, so a later run overwrites what a killed one left.
    static std::string TemporaryPath(const std::string& finalPath);

    // The path to write finalPath's content to, from now on part of the set.
    std::string Add(const std::string& finalPath);
    // Where finalPath's content stands now: its temporary path while the set
    // holds it, else finalPath itself.
    std::string Current(const std::string& finalPath) const;
    // Gives the file to be put in place at from the final name to instead,
    // unless a file stands at to already or the set holds to. true when it
    // was given.
    bool Rename(const std::string& from, const std::string& to);
    // Puts every file in place, replacing what stands at its final name,
    // mainPath last. Stops at the first that cannot be put in place, whose
    // final name goes to *failedPath and GetLastError's code to *error (the
    // temporary files left are deleted); *placed gets the final names put in
    // place, in the order they were added.
    bool Commit(std::string* failedPath, DWORD* error, std::vector<std::string>* placed);
    // Deletes every temporary file; nothing is put in place.
    void Discard();
    // Deletes the temporary files of every set, for a program about to end
    // on an interrupt. No set puts a file in place afterwards.
    static void DeleteAllForExit();

private:
    struct SEntry {
        std::string finalPath;
        std::string tempPath;
    };
    const SEntry* Find(const std::string& finalPath) const;

    std::string m_strMainPath;
    std::vector<SEntry> m_entries;
};

// The name to create path's file under: with a set, the set's temporary
// name for it (the file from now on part of the set); without, path itself.
std::string CreationPath(COutputSet* set, const std::string& path);
