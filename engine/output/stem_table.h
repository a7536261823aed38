// The names of a batch's output files: each movie's stem, unique within its
// output folder, so that no movie's sound replaces another's.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

// A name folded to ASCII lower case: how names are compared, as Windows
// compares them (a batch then writes the same files everywhere).
std::string FoldedName(const std::string& name);

// The movie's file name less ".swf" (in any case); a name without it is
// kept whole ("movie" gives "movie", not "m").
std::string OutputStem(const std::string& fileName);

// The stems taken in one output folder, compared without regard to ASCII
// case as Windows compares names. Safe to read from every thread while the
// walk adds to it.
class CStemTable {
public:
    // The movie's stem: its file's stem, or when an earlier movie holds that
    // one, the first of stem + "_2", "_3", ... that is free, except when the
    // holder is the same file (the same movie given twice keeps one name):
    // *sameAs is then the holder's index, else -1.
    std::string Take(const std::string& fileName, const std::string& path, long long index, long long* sameAs);
    // True when a movie holds the folded stem.
    bool Holds(const std::string& folded) const;

private:
    struct SHolder {
        std::string stem;  // the holder's own file stem, before any "_2"
        std::string path;
        long long index;
    };
    mutable std::mutex m_lock;
    std::unordered_map<std::string, SHolder> m_taken;  // by folded stem
};
