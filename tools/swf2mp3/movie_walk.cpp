// The walk runs in whichever thread asks for the next movie, one at a time:
// the batch asks under its lock.
#include "movie_walk.h"

#include <cstring>

#include "cli_platform.h"
#include "path_list.h"
#include "row_text.h"

namespace {

bool IsSeparator(char c)
{
    // strchr also finds the NUL that ends its string, so without the first test '\0' would count
    // as a separator.
    return c != '\0' && strchr(kPathSeparators, c) != nullptr;
}

// The separator that the folder text already uses, else the system's own.
char SeparatorFor(const std::string& folder)
{
    const size_t i = folder.find_last_of(kPathSeparators);
    return i == std::string::npos ? kPathSeparators[0] : folder[i];
}

}  // namespace

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && IsSeparator(path.back());
}

std::string FileNameOf(const std::string& path)
{
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1]))
        --i;
    return path.substr(i);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return EndsWithSeparator(folder) ? folder + name : folder + SeparatorFor(folder) + name;
}

// Not meant for an empty folder: that text has no separator at its end, so it would become a lone
// separator, the root instead of the current folder. JoinPath behaves the same way.
std::string FolderText(const std::string& folder)
{
    return EndsWithSeparator(folder) ? folder : folder + SeparatorFor(folder);
}

CMovieWalk::CMovieWalk(const MovieWalkSettings& settings, const std::vector<std::string>& paths, CPathList* list,
                       std::function<void(const std::string&)> complain)
    : m_settings(settings), m_paths(paths), m_list(list), m_complain(std::move(complain))
{
}

bool CMovieWalk::NextPath(std::string* path)
{
    if (m_nextPath < m_paths.size()) {
        *path = m_paths[m_nextPath++];
        return true;
    }
    return m_list != nullptr && m_list->Next(path);
}

std::shared_ptr<CStemTable> CMovieWalk::TableFor(const std::string& outText)
{
    // After the last PATH of the command line no other can reach a folder
    // again: its stems live on only with its movies.
    const bool last = m_nextPath >= m_paths.size() && m_list == nullptr;
    // Movies with the same output text share one table, so a/x.swf and b/x.swf given as two PATHs
    // meet in it.
    auto it = m_tables.find(outText);
    std::shared_ptr<CStemTable> table;
    if (it != m_tables.end()) {
        table = it->second;
        if (last)
            m_tables.erase(it);
    } else {
        table = std::make_shared<CStemTable>();
        if (!last)
            m_tables.emplace(outText, table);
    }
    return table;
}

bool CMovieWalk::Enter(const std::string& path, const std::string& outText, bool root)
{
    FolderListing listing;
    std::string reason;
    if (!ListFolder(path, &listing, &reason)) {
        m_complain("cannot read the folder " + EscapeField(path) + ": " + reason);
        Raise(root ? 2 : 1);
        return false;
    }
    SFolder folder;
    folder.path = path;
    folder.outText = outText;
    // The root counts as made from the start. This ends the recursion of MakeOutputFolder and
    // keeps it from calling pop_back on the root's text, which may be empty.
    folder.outMade = root;
    if (m_settings.recursive)
        folder.folders = std::move(listing.folders);
    m_folders.push_back(std::move(folder));
    m_pending.clear();
    m_nextPending = 0;
    if (listing.movies.empty())
        return true;
    // The whole listing takes its stems before any of it is converted, so
    // that a movie's sound files avoid the names of the folder's movies.
    m_pendingTable = TableFor(outText);
    for (const std::string& name : listing.movies) {
        SPending pending;
        pending.path = JoinPath(path, name);
        pending.name = name;
        // The index given to Take is the one under which Next will hand the movie out: with
        // m_nIndex at 5, the third movie of the listing takes 7. That holds because Next empties
        // the queue before it enters another folder or PATH.
        pending.stem = m_pendingTable->Take(name, pending.path, m_nIndex + static_cast<long long>(m_pending.size()),
                                            &pending.sameAs);
        pending.folder = m_folders.size() - 1;
        m_pending.push_back(std::move(pending));
    }
    m_nRootMovies += listing.movies.size();
    return true;
}

void CMovieWalk::MakeOutputFolder(size_t level)
{
    if (m_folders[level].outMade)
        return;
    if (level > 0)
        MakeOutputFolder(level - 1);
    // Set before the attempt, so that a folder that cannot be created is complained of once and
    // not again for each of its movies.
    m_folders[level].outMade = true;
    std::string folder = m_folders[level].outText;
    folder.pop_back();
    std::string reason;
    if (!CreateFolder(folder, &reason))
        m_complain("cannot create the output folder " + EscapeField(folder) + ": " + reason);
}

// Each turn of the loop tries three sources in order: the queued movies, the next subfolder of the
// deepest open folder, then the next PATH. Entering a folder only fills the queue, and the loop
// goes round again to hand out its first movie. A folder is popped once its subfolders are used
// up, so the walk goes depth first and the levels stored in the queue stay valid.
bool CMovieWalk::Next(MovieJob* job, long long* sameAs)
{
    for (;;) {
        if (m_nextPending < m_pending.size()) {
            SPending& pending = m_pending[m_nextPending++];
            if (m_settings.makeFolders)
                MakeOutputFolder(pending.folder);
            job->path = std::move(pending.path);
            job->name = std::move(pending.name);
            job->stem = std::move(pending.stem);
            job->folderText = m_folders[pending.folder].outText;
            job->folderStems = m_pendingTable;
            *sameAs = pending.sameAs;
            ++m_nIndex;
            return true;
        }
        m_pending.clear();
        m_nextPending = 0;
        if (!m_folders.empty()) {
            SFolder& top = m_folders.back();
            if (top.nextFolder < top.folders.size()) {
                const std::string& name = top.folders[top.nextFolder++];
                // Enter pushes onto m_folders, which can move its elements, so top and name must
                // not be used after this call. The arguments are new strings and do not point into
                // the vector.
                Enter(JoinPath(top.path, name), top.outText + name + SeparatorFor(m_settings.folderText),
                      false);
                continue;
            }
            m_folders.pop_back();
            // m_nRootMovies sums the whole tree, so an empty subfolder draws no complaint while
            // another one has movies. A root that could not be read was never pushed and does not
            // get here.
            if (m_folders.empty() && m_nRootMovies == 0) {
                m_complain("no .swf files in " + EscapeField(m_root));
                Raise(1);
            }
            continue;
        }
        std::string path;
        if (!NextPath(&path))
            return false;
        switch (GetPathKind(path)) {
        case PathKind::kMissing:
            m_complain("no such file or folder: " + EscapeField(path));
            Raise(2);
            break;
        case PathKind::kFile: {
            const std::shared_ptr<CStemTable> table = TableFor(m_settings.folderText);
            job->path = path;
            job->name = FileNameOf(path);
            job->stem = table->Take(job->name, path, m_nIndex, sameAs);
            job->folderText = m_settings.folderText;
            job->folderStems = table;
            ++m_nIndex;
            return true;
        }
        case PathKind::kFolder:
            m_root = path;
            m_nRootMovies = 0;
            Enter(path, m_settings.folderText, true);
            break;
        }
    }
}

namespace {

size_t CountIn(const std::string& folder, bool recursive, const std::atomic<bool>& stop)
{
    FolderListing listing;
    std::string reason;
    // The stop flag is tested at each folder, not at each movie. An unreadable folder counts as 0
    // without a word, since Enter reports it when the walk gets there.
    if (stop || !ListFolder(folder, &listing, &reason))
        return 0;
    size_t count = listing.movies.size();
    if (recursive) {
        for (const std::string& name : listing.folders)
            count += CountIn(JoinPath(folder, name), true, stop);
    }
    return count;
}

}  // namespace

size_t CountMovies(const std::vector<std::string>& paths, bool recursive, const std::atomic<bool>& stop)
{
    size_t count = 0;
    for (const std::string& path : paths) {
        const PathKind kind = GetPathKind(path);
        if (kind == PathKind::kFile)
            ++count;
        else if (kind == PathKind::kFolder)
            count += CountIn(path, recursive, stop);
    }
    return count;
}
