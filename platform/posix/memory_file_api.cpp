// The Win32 file calls over files held in memory, for the fuzz build only:
// a run of the fuzzer then costs no system call, and the engine above is
// the same as in every other build. One thread; paths are taken as given,
// relative ones against the current directory of the process.
#include "last_error.h"
#include "same_file.h"
#include "seek_target.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Keeps a small file system in three process-wide containers: a map from full path to contents, a
// list of folder names and a table of open handles. CreateFileA finds or makes a node and
// registers an open file that points to it; reads, writes and seeks reach that open file through
// Lookup. The map and the open files share ownership of a node, so renaming or deleting a name
// leaves open handles working. Nothing is locked.
struct CNode {
    std::vector<BYTE> bytes;
};

// Each CreateFileA call that succeeds makes one, so two handles to the same file have their own
// positions and access but see each other's writes at once. The position may lie past the end of
// the bytes.
struct COpenFile {
    std::shared_ptr<CNode> node;
    std::uint64_t position = 0;
    bool reading = false;
    bool writing = false;
};

std::map<std::string, std::shared_ptr<CNode>>& Files()
{
    static std::map<std::string, std::shared_ptr<CNode>> files;
    return files;
}

std::vector<std::string>& Folders()
{
    static std::vector<std::string> folders;
    return folders;
}

// An empty slot is a closed handle. Slots are not removed, because a handle's value is its index
// plus one and removal would shift the later ones.
std::vector<std::unique_ptr<COpenFile>>& Handles()
{
    static std::vector<std::unique_ptr<COpenFile>> handles;
    return handles;
}

// Makes the key for the file map and the folder list: in /work, "a.txt" becomes "/work/a.txt".
// Dots are not resolved, so "./a.txt" is a different key.
std::string FullPath(const char* path)
{
    if (path[0] == '/')
        return path;
    // The directory is read once, at the first relative path; a later change of directory has no
    // effect on the names.
    static const std::string cwd = [] {
        char buffer[4096];
        return std::string(getcwd(buffer, sizeof buffer) != nullptr ? buffer : "") + "/";
    }();
    return cwd + path;
}

bool IsFolder(const std::string& path)
{
    for (const std::string& folder : Folders())
        if (folder == path)
            return true;
    return false;
}

// Handle 3 looks at index 2. On failure the last error is already set, so callers only return
// their own failure value. The pointer belongs to the table and is good until CloseHandle.
COpenFile* Lookup(HANDLE handle)
{
    const auto index = reinterpret_cast<std::uintptr_t>(handle) - 1;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || index >= Handles().size() || !Handles()[index]) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return Handles()[index].get();
}

HANDLE Register(std::unique_ptr<COpenFile> file)
{
    std::vector<std::unique_ptr<COpenFile>>& handles = Handles();
    std::size_t index = 0;
    // The lowest free slot is used again: with slots 0 and 2 open and 1 closed, the new handle is
    // 2. The table thus grows only to the largest number of files open at once.
    while (index < handles.size() && handles[index])
        ++index;
    if (index == handles.size())
        handles.emplace_back();
    handles[index] = std::move(file);
    return reinterpret_cast<HANDLE>(index + 1);
}

}  // namespace

HANDLE CreateFileA(const char* path, DWORD access, DWORD /*shareMode*/, void* security, DWORD disposition,
                   DWORD /*flags*/, HANDLE templateFile)
{
    if (path == nullptr || security != nullptr || templateFile != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string name = FullPath(path);
    if (IsFolder(name)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_unique<COpenFile>();
    file->reading = (access & (FILE_READ_DATA | GENERIC_READ)) != 0;
    file->writing = (access & (FILE_WRITE_DATA | GENERIC_WRITE)) != 0;
    auto found = Files().find(name);
    const bool exists = found != Files().end();
    // The switch only turns calls down. Creating and emptying come after it, so a refused open
    // leaves the files as they were.
    switch (disposition) {
    case CREATE_NEW:
        if (exists) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        if (!exists) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Emptying needs write access, as in the descriptor version. It clears the bytes shared with
    // other open handles, whose positions stay and may then lie past the end.
    if (!exists)
        found = Files().emplace(name, std::make_shared<CNode>()).first;
    else if (file->writing && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING))
        found->second->bytes.clear();
    file->node = found->second;
    SetLastError(ERROR_SUCCESS);
    return Register(std::move(file));
}

BOOL FlushFileBuffers(HANDLE handle)
{
    // Memory has no disk to reach.
    return Lookup(handle) != nullptr;
}

BOOL CloseHandle(HANDLE handle)
{
    if (Lookup(handle) == nullptr)
        return FALSE;
    // Drops this handle's share of the node. If the name was deleted and no other handle is open
    // on it, the bytes are freed here.
    Handles()[reinterpret_cast<std::uintptr_t>(handle) - 1].reset();
    return TRUE;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, void* /*overlapped*/)
{
    if (read != nullptr)
        *read = 0;
    COpenFile* file = Lookup(handle);
    if (file == nullptr)
        return FALSE;
    if (!file->reading) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const std::vector<BYTE>& bytes = file->node->bytes;
    DWORD n = 0;
    // With 10 bytes, position 8 and count 4, n is min(4, 2) = 2. At or past the end n stays 0 and
    // the call still succeeds; without the test the unsigned subtraction would wrap to a huge
    // number.
    if (file->position < bytes.size())
        n = static_cast<DWORD>(std::min<std::uint64_t>(count, bytes.size() - file->position));
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (n > 0)
        std::memcpy(buffer, bytes.data() + file->position, n);
    file->position += n;
    if (read != nullptr)
        *read = n;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* written, void* /*overlapped*/)
{
    if (written != nullptr)
        *written = 0;
    COpenFile* file = Lookup(handle);
    if (file == nullptr)
        return FALSE;
    if (!file->writing) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::vector<BYTE>& bytes = file->node->bytes;
    // Grows the file but does not shorten it. With 10 bytes, position 12 and count 4 it becomes 16
    // long, and the skipped bytes 10 and 11 are zero.
    if (bytes.size() < file->position + count)
        bytes.resize(file->position + count);
    // The data pointer is taken after the resize, which may have moved the bytes.
    if (count > 0)
        std::memcpy(bytes.data() + file->position, buffer, count);
    file->position += count;
    if (written != nullptr)
        *written = count;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method)
{
    COpenFile* file = Lookup(handle);
    if (file == nullptr)
        return INVALID_SET_FILE_POINTER;
    std::int64_t base;
    if (method == FILE_BEGIN) {
        base = 0;
    } else if (method == FILE_CURRENT) {
        base = static_cast<std::int64_t>(file->position);
    } else if (method == FILE_END) {
        base = static_cast<std::int64_t>(file->node->bytes.size());
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t target = SeekTarget(base, distance, distanceHigh);
    if (target < 0)
        return INVALID_SET_FILE_POINTER;
    // A target past the end is accepted and does not change the size; a later write fills the gap.
    file->position = static_cast<std::uint64_t>(target);
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh)
{
    COpenFile* file = Lookup(handle);
    if (file == nullptr)
        return INVALID_FILE_SIZE;
    const std::uint64_t size = file->node->bytes.size();
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL DeleteFileA(const char* path)
{
    // An open file's bytes live on with its handles, as on POSIX.
    if (path == nullptr || Files().erase(FullPath(path)) == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileA(const char* existing, const char* newName)
{
    if (existing == nullptr || newName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = FullPath(existing);
    const std::string to = FullPath(newName);
    // Only files are looked up, so moving a folder ends with ERROR_FILE_NOT_FOUND.
    const auto found = Files().find(from);
    if (found == Files().end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // A taken name is refused, also when both names are the same file.
    if (Files().count(to) != 0 || IsFolder(to)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // Only the pointer to the node moves, no bytes are copied, and handles open on the old name go
    // on with the same contents.
    Files()[to] = found->second;
    Files().erase(from);
    return TRUE;
}

BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags)
{
    // MoveFileA refuses a taken name, so the file there has to go first. The tests come before
    // that, so that a move whose source is missing does not cost the target its file.
    if ((flags & MOVEFILE_REPLACE_EXISTING) && newName != nullptr && !IsFolder(FullPath(newName)) &&
        existing != nullptr && Files().count(FullPath(existing)) != 0)
        Files().erase(FullPath(newName));
    return MoveFileA(existing, newName);
}

BOOL CreateDirectoryA(const char* path, void* security)
{
    if (path == nullptr || security != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = FullPath(path);
    if (IsFolder(name) || Files().count(name) != 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // A folder is only a name in the list: its parent need not exist, and CreateFileA uses the
    // list just to refuse opening a folder as a file.
    Folders().push_back(name);
    return TRUE;
}

BOOL PathFileExistsA(const char* path)
{
    return path != nullptr && (Files().count(FullPath(path)) != 0 || IsFolder(FullPath(path)));
}

BOOL IsSameFile(const char* path, const char* otherPath)
{
    if (path == nullptr || otherPath == nullptr)
        return FALSE;
    const auto a = Files().find(FullPath(path));
    const auto b = Files().find(FullPath(otherPath));
    // Compares the nodes, not the names. A file that does not exist is not the same as anything,
    // even under the same path twice.
    return a != Files().end() && b != Files().end() && a->second == b->second ? TRUE : FALSE;
}
