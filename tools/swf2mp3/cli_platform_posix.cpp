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

// Answers path, folder and console questions with POSIX calls, and stands a plain heap object in
// for the progress window. The folder functions report failure as false plus the strerror text,
// and CreateFolder leans on GetPathKind for its final check. Progress travels from the engine's
// send to the receiver's OnMessage and on to the callback held by the owning CProgressWindow.
const char kPathSeparators[] = "/";

PathKind GetPathKind(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return PathKind::kMissing;
    // stat follows links, so a link to a folder is a folder; whatever else exists, even a device,
    // counts as a file.
    return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

static bool HasSwfExtension(const char* name)
{
    const size_t length = strlen(name);
    // The name needs something before the extension: "a.SWF" (5 characters) passes, a bare ".swf"
    // (4) does not.
    return length > 4 && strcasecmp(name + length - 4, ".swf") == 0;
}

bool ListFolder(const std::string& folder, FolderListing* listing, std::string* reason)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        *reason = std::strerror(errno);
        return false;
    }
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';
    errno = 0;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_UNKNOWN) {
            // Some file systems leave the type to a call of its own.
            type = lstat((prefix + name).c_str(), &st) != 0 ? DT_UNKNOWN
                   : S_ISDIR(st.st_mode)                    ? DT_DIR
                   : S_ISLNK(st.st_mode)                    ? DT_LNK
                   : S_ISREG(st.st_mode)                    ? DT_REG
                                                            : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            listing->folders.push_back(name);
        } else if (HasSwfExtension(name)) {
            // A link counts when it leads to a file, never to a folder.
            if (type == DT_REG || (type == DT_LNK && stat((prefix + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)))
                listing->movies.push_back(name);
        }
        // readdir returns null both at the end and on failure, and only errno tells them apart;
        // the stat calls above may have left a value in it.
        errno = 0;
    }
    // Saved first, because closedir may overwrite errno.
    const int error = errno;
    closedir(dir);
    if (error != 0) {
        *reason = std::strerror(error);
        return false;
    }
    std::sort(listing->movies.begin(), listing->movies.end());
    std::sort(listing->folders.begin(), listing->folders.end());
    return true;
}

bool CreateFolder(const std::string& path, std::string* reason)
{
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        *reason = std::strerror(errno);
        return false;
    }
    // EEXIST also comes back when a plain file holds the name, so the path must prove to be a
    // folder.
    if (GetPathKind(path) != PathKind::kFolder) {
        *reason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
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
    // The receiver keeps a bare pointer to this object, which must therefore stay at its address;
    // copying is deleted in the class.
    m_hWnd = new CProgressReceiver(this);
}

CProgressWindow::~CProgressWindow()
{
    // Deleted as the concrete class that the constructor allocated.
    delete static_cast<CProgressReceiver*>(m_hWnd);
}
