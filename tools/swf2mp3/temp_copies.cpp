// Copies are named "swf2mp3-PID-N.tmp": not "*.swf", so that a folder scan
// of another run never takes one for a movie; creation is exclusive, so no
// two conversions, of this run or another, share one.
#include "temp_copies.h"

#include "cli_platform.h"
#include "system_error.h"

namespace {
// Each conversion thread's failures to make its current copy.
thread_local std::string t_failure;

// A full temporary folder says why before the fallback's own reason.
void Note(const std::string& reason)
{
    t_failure = t_failure.empty() ? reason : t_failure + " " + reason;
}
}  // namespace

CTempCopies::CTempCopies(std::string fallbackFolder)
    : m_fallbackFolder(std::move(fallbackFolder)), m_prefix("swf2mp3-" + std::to_string(ProcessId()) + "-")
{
}

BOOL CTempCopies::Create(int attempt, CRawFile& file, std::string& path)
{
    std::string folder;
    if (attempt == 0) {
        folder = TempFolder();
        if (folder.empty())
            return FALSE;
    } else if (attempt == 1) {
        folder = m_fallbackFolder.empty() ? "." : m_fallbackFolder;
    } else {
        return FALSE;
    }
    // Made under the lock, so that an interrupt finds every copy that exists.
    std::lock_guard<std::mutex> hold(m_lock);
    const std::string name = m_prefix + std::to_string(++m_nCreated);
    if (!CreateTempCopyIn(folder.c_str(), name.c_str(), ".tmp", file, path)) {
        // A full temporary folder already said why; the fallback's own reason
        // follows it.
        Note("Cannot create a temporary copy in " + folder + ": " + SystemErrorText(GetLastError()));
        return FALSE;
    }
    m_alive.insert(path);
    return TRUE;
}

void CTempCopies::WriteFailed(const char* path, DWORD error)
{
    Note(std::string("Cannot write the temporary copy ") + path + ": " + SystemErrorText(error));
}

std::string CTempCopies::TakeFailure()
{
    std::string failure;
    failure.swap(t_failure);
    return failure;
}

void CTempCopies::Delete(const char* path)
{
    std::lock_guard<std::mutex> hold(m_lock);
    DeleteFileA(path);
    m_alive.erase(path);
}

void CTempCopies::DeleteAllForExit()
{
    m_lock.lock();
    for (const std::string& path : m_alive)
        DeleteFileA(path.c_str());
    m_alive.clear();
}
