// The movies of a run, one at a time, in the order of the PATHs: a file
// stands for itself, a folder for its own *.swf files in name order, and
// with -r for those of its subfolders too (each folder's movies, then its
// subfolders in name order), their outputs in the same folders under the
// output folder. The walk holds one listing per folder level and the stems
// of the output folders that later PATHs can still reach, never a list of
// every movie.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conversion.h"
#include "stem_table.h"

class CPathList;

struct MovieWalkSettings {
    bool recursive = false;
    bool makeFolders = true;  // false with --info: nothing is written
    std::string folderText;   // the output folder: empty, or with a separator at its end
};

class CMovieWalk {
public:
    // paths first, then the entries of list (may be null). complain prints a
    // reason on one line.
    CMovieWalk(const MovieWalkSettings& settings, const std::vector<std::string>& paths, CPathList* list,
               std::function<void(const std::string&)> complain);

    // The next movie; *sameAs the index of an earlier movie that is the same
    // file under the same name, else -1. False at the end.
    bool Next(MovieJob* job, long long* sameAs);
    // 2 once a PATH was missing or unreadable, 1 once a folder held no movie
    // or a subfolder could not be read, else 0.
    int Status() const { return m_status; }

private:
    struct SFolder {
        std::string path;
        std::string outText;  // its output folder, with a separator at its end (or empty)
        std::vector<std::string> folders;
        size_t nextFolder = 0;
        bool outMade = false;
    };
    struct SPending {
        std::string path;
        std::string name;
        std::string stem;
        long long sameAs;
        size_t folder;  // its level in m_folders
    };

    bool NextPath(std::string* path);
    // Lists a folder and queues its movies; false when it cannot be read.
    bool Enter(const std::string& path, const std::string& outText, bool root);
    std::shared_ptr<CStemTable> TableFor(const std::string& outText);
    void MakeOutputFolder(size_t level);
    void Raise(int status) { m_status = status > m_status ? status : m_status; }

    MovieWalkSettings m_settings;
    const std::vector<std::string>& m_paths;
    size_t m_nextPath = 0;
    CPathList* m_list;
    std::function<void(const std::string&)> m_complain;
    int m_status = 0;
    long long m_nIndex = 0;

    std::vector<SFolder> m_folders;  // the folders being walked, root first
    std::vector<SPending> m_pending;  // the current listing's movies
    size_t m_nextPending = 0;
    std::shared_ptr<CStemTable> m_pendingTable;
    std::string m_root;  // the folder PATH being walked
    size_t m_nRootMovies = 0;
    // The output folders' stems, while a later PATH may still reach them.
    std::map<std::string, std::shared_ptr<CStemTable>> m_tables;
};

// The number of movies the PATHs stand for, counted as the walk would find
// them; stops early (answering what it has) once stop is set.
size_t CountMovies(const std::vector<std::string>& paths, bool recursive, const std::atomic<bool>& stop);

// Joining a folder and a name with the separator the folder already uses.
std::string JoinPath(const std::string& folder, const std::string& name);
bool EndsWithSeparator(const std::string& path);
std::string FolderText(const std::string& folder);
std::string FileNameOf(const std::string& path);
