// The console converter's system calls on Linux.
#include "cli_platform.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "swf.h"

const char kPathSeparators[] = "/";

PathKind GetPathKind(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return PathKind::kMissing;
    return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

static bool HasSwfExtension(const std::string& name)
{
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".swf") == 0;
}

bool ListSwfFiles(const std::string& folder, std::vector<std::string>* names, std::string* reason)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        *reason = std::strerror(errno);
        return false;
    }
    std::string prefix = folder.back() == '/' ? folder : folder + '/';
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (HasSwfExtension(name) && GetPathKind(prefix + name) == PathKind::kFile)
            names->push_back(name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

bool CreateFolder(const std::string& path, std::string* reason)
{
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        *reason = std::strerror(errno);
        return false;
    }
    if (GetPathKind(path) != PathKind::kFolder) {
        *reason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

FileStamp GetFileStamp(const std::string& path)
{
    FileStamp stamp;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.writeTime = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + st.st_mtim.tv_nsec;
    stamp.id = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

size_t MaxFileNameBytes(const std::string& /*folderText*/)
{
    // Linux limits each name, not the path.
    return 255;
}

unsigned long ProcessId()
{
    return static_cast<unsigned long>(getpid());
}

// A Linux terminal takes the bytes as they are.
void PrepareConsole() {}
void RestoreConsole() {}

namespace {
// The stand-in of a window: the engine's SendMessageA calls it directly.
class CProgressReceiver final : public CMessageTarget {
public:
    explicit CProgressReceiver(CProgressWindow* owner) : m_owner(owner) {}
    LRESULT OnMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam) override
    {
        if (message == WM_SWF_PROGRESS && m_owner->m_onPercent)
            m_owner->m_onPercent(static_cast<int>(lParam));
        return 0;
    }

private:
    CProgressWindow* m_owner;
};
}  // namespace

CProgressWindow::CProgressWindow(std::function<void(int)> onPercent) : m_onPercent(std::move(onPercent))
{
    m_hWnd = new CProgressReceiver(this);
}

CProgressWindow::~CProgressWindow()
{
    delete static_cast<CProgressReceiver*>(m_hWnd);
}
