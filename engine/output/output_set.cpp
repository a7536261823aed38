// Temporary names are made from the final file name with 64-bit FNV-1a: short
// whatever the final name's length, and recognisable by their start and end.
#include "output_set.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace {

#ifdef _WIN32
const char kSeparators[] = "\\/";
#else
const char kSeparators[] = "/";
#endif

// The temporary files of every set, for an interrupt; its lock is held
// around each rename, so that an interrupt sees every file where it is.
std::mutex g_liveLock;
std::set<std::string> g_live;

// The file's data on the disk before its name is: a power cut after the
// rename then finds the whole file, not an empty one, under the final name.
void FlushToDisk(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FlushFileBuffers(file);
    CloseHandle(file);
}

std::string Hex64(unsigned long long value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

}  // namespace

COutputSet::COutputSet(std::string mainPath) : m_strMainPath(std::move(mainPath)) {}

COutputSet::~COutputSet()
{
    Discard();
}

std::string COutputSet::TemporaryPath(const std::string& finalPath)
{
    const size_t cut = finalPath.find_last_of(kSeparators);
    const size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    unsigned long long hash = 14695981039346656037ull;
    for (size_t i = nameStart; i < finalPath.size(); ++i) {
        hash ^= static_cast<unsigned char>(finalPath[i]);
        hash *= 1099511628211ull;
    }
    return finalPath.substr(0, nameStart) + ".swf2mp3-" + Hex64(hash) + ".part";
}

const COutputSet::SEntry* COutputSet::Find(const std::string& finalPath) const
{
    for (const SEntry& entry : m_entries) {
        if (entry.finalPath == finalPath)
            return &entry;
    }
    return nullptr;
}

std::string COutputSet::Add(const std::string& finalPath)
{
    if (const SEntry* entry = Find(finalPath))
        return entry->tempPath;
    m_entries.push_back({finalPath, TemporaryPath(finalPath)});
    std::lock_guard<std::mutex> hold(g_liveLock);
    g_live.insert(m_entries.back().tempPath);
    return m_entries.back().tempPath;
}

std::string COutputSet::Current(const std::string& finalPath) const
{
    const SEntry* entry = Find(finalPath);
    return entry != nullptr ? entry->tempPath : finalPath;
}

bool COutputSet::Rename(const std::string& from, const std::string& to)
{
    if (Find(to) != nullptr || PathFileExistsA(to.c_str()))
        return false;
    for (SEntry& entry : m_entries) {
        if (entry.finalPath == from) {
            entry.finalPath = to;
            return true;
        }
    }
    return false;
}

bool COutputSet::Commit(std::string* failedPath, DWORD* error, std::vector<std::string>* placed)
{
    // The main file last, the others in the order they were added.
    std::vector<size_t> order;
    size_t main = m_entries.size();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].finalPath == m_strMainPath)
            main = i;
        else
            order.push_back(i);
    }
    if (main < m_entries.size())
        order.push_back(main);
    std::vector<bool> done(m_entries.size(), false);
    bool ok = true;
    for (const SEntry& entry : m_entries)
        FlushToDisk(entry.tempPath);
    for (size_t i : order) {
        const SEntry& entry = m_entries[i];
        std::lock_guard<std::mutex> hold(g_liveLock);
        if (!MoveFileExA(entry.tempPath.c_str(), entry.finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            *failedPath = entry.finalPath;
            *error = GetLastError();
            ok = false;
            break;
        }
        g_live.erase(entry.tempPath);
        done[i] = true;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (done[i])
            placed->push_back(m_entries[i].finalPath);
    }
    std::vector<SEntry> left;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!done[i])
            left.push_back(std::move(m_entries[i]));
    }
    m_entries = std::move(left);
    Discard();
    return ok;
}

void COutputSet::Discard()
{
    std::lock_guard<std::mutex> hold(g_liveLock);
    for (const SEntry& entry : m_entries) {
        DeleteFileA(entry.tempPath.c_str());
        g_live.erase(entry.tempPath);
    }
    m_entries.clear();
}

void COutputSet::DeleteAllForExit()
{
    // Never unlocked: the program ends.
    g_liveLock.lock();
    for (const std::string& path : g_live)
        DeleteFileA(path.c_str());
}

std::string CreationPath(COutputSet* set, const std::string& path)
{
    return set != nullptr ? set->Add(path) : path;
}
