// The Win32 file calls over POSIX descriptors. A handle holds the descriptor
// plus one, so that no valid handle is null.
#include "last_error.h"
#include "seek_target.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries out the Win32 file calls with system calls on a descriptor and turns errno into the
// thread's last error when one fails. The calls that take a handle unpack it with FdFromHandle and
// let Fails turn a bad one away before any system call sees it. No table is kept here: the
// position and access mode belong to the kernel's open file, so ReadFile, WriteFile and
// SetFilePointer on one handle move the same position. A handle comes from CreateFileA and ends
// with CloseHandle, after which its number may return for another file.
HANDLE HandleFromFd(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

// Undoes HandleFromFd: handle 4 gives descriptor 3. Null and INVALID_HANDLE_VALUE both give -1,
// which Fails recognizes.
int FdFromHandle(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1);
}

// Catches only negative descriptors. A handle closed earlier passes here and, while its number is
// not in use again, fails in the system call with EBADF, which maps to the same
// ERROR_INVALID_HANDLE.
bool Fails(int fd)
{
    if (fd >= 0)
        return false;
    SetLastError(ERROR_INVALID_HANDLE);
    return true;
}

}  // namespace

// The share mode and flags are ignored, so a second open of the same file is not refused. Security
// attributes and a template file are not supported and must be null.
HANDLE CreateFileA(const char* path, DWORD access, DWORD /*shareMode*/, void* security, DWORD disposition,
                   DWORD /*flags*/, HANDLE templateFile)
{
    if (path == nullptr || security != nullptr || templateFile != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool reading = (access & (FILE_READ_DATA | GENERIC_READ)) != 0;
    const bool writing = (access & (FILE_WRITE_DATA | GENERIC_WRITE)) != 0;
    int flags = O_CLOEXEC;
    // Without a read or write bit the file is opened for reading, since POSIX has no mode for
    // neither.
    flags |= writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    // O_EXCL makes the check and the creation one step, so of two processes creating the same name
    // only one succeeds; the other gets ERROR_FILE_EXISTS.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    // O_TRUNC is added only for writing, because POSIX leaves it undefined with O_RDONLY. An
    // existing file opened for reading alone keeps its bytes.
    case CREATE_ALWAYS: flags |= O_CREAT | (writing ? O_TRUNC : 0); break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= writing ? O_TRUNC : 0; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    int fd;
    do {
        // The umask narrows the mode: 0666 under umask 022 gives 0644. An open broken off by a
        // signal is tried again.
        fd = open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FailWithErrno(errno, INVALID_HANDLE_VALUE);
    // Windows opens no directory as a file.
    struct stat st;
    // A read-only open succeeds on a directory, so the test has to follow it. Asking the
    // descriptor and not the path checks the very object that was opened.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return HandleFromFd(fd);
}

BOOL FlushFileBuffers(HANDLE handle)
{
    const int fd = FdFromHandle(handle);
    if (Fails(fd))
        return FALSE;
    if (fsync(fd) != 0)
        return FailWithErrno(errno, FALSE);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    const int fd = FdFromHandle(handle);
    if (Fails(fd))
        return FALSE;
    // The descriptor is gone even when close reports an error.
    if (close(fd) != 0 && errno != EINTR)
        return FailWithErrno(errno, FALSE);
    return TRUE;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* /*overlapped*/)
{
    if (read != nullptr)
        *read = 0;
    const int fd = FdFromHandle(file);
    if (Fails(fd))
        return FALSE;
    DWORD done = 0;
    // One read may give less than asked, as from a pipe. With 10 bytes left and count 16, the
    // first pass gives 10, the second asks for 6 and gets 0, and the call returns TRUE with *read
    // at 10: end of file is no error.
    while (done < count) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The bytes that arrived before the error are still reported, since the file position
            // has already moved past them.
            if (read != nullptr)
                *read = done;
            return FailWithErrno(errno, FALSE);
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read != nullptr)
        *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* /*overlapped*/)
{
    if (written != nullptr)
        *written = 0;
    const int fd = FdFromHandle(file);
    if (Fails(fd))
        return FALSE;
    DWORD done = 0;
    // A write may take only part of the bytes; the next pass goes on from done with the rest.
    while (done < count) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (written != nullptr)
                *written = done;
            return FailWithErrno(errno, FALSE);
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr)
        *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    const int fd = FdFromHandle(file);
    if (Fails(fd))
        return INVALID_SET_FILE_POINTER;
    std::int64_t base;
    if (method == FILE_BEGIN) {
        base = 0;
    } else if (method == FILE_CURRENT) {
        // Seeking by 0 reports the position without moving it. On a pipe it gives -1, which ends
        // the call below.
        base = lseek(fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st;
        base = fstat(fd, &st) == 0 ? st.st_size : -1;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0)
        return FailWithErrno(errno, INVALID_SET_FILE_POINTER);
    // The target is worked out in 64 bits and then set from the start of the file, so a negative
    // one is turned down before the position has moved.
    const std::int64_t target = SeekTarget(base, distance, distanceHigh);
    if (target < 0)
        return INVALID_SET_FILE_POINTER;
    if (lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0)
        return FailWithErrno(errno, INVALID_SET_FILE_POINTER);
    // The position comes back in two halves: 4294967312, which is 2^32 + 16, puts 1 in
    // *distanceHigh and returns 16.
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_SET_FILE_POINTER; only the cleared last error then
    // tells the caller that the seek succeeded.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    const int fd = FdFromHandle(file);
    if (Fails(fd))
        return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return FailWithErrno(errno, INVALID_FILE_SIZE);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    // Cleared for the same reason as in SetFilePointer: a low half of 0xFFFFFFFF looks like
    // INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL DeleteFileA(const char* path)
{
    if (unlink(path) != 0)
        return FailWithErrno(errno, FALSE);
    return TRUE;
}

BOOL MoveFileA(const char* existing, const char* newName)
{
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither renameat2 nor hard links, and is
    // this program's alone, used by one thread: a name found free stays free
    // until the rename.
    if (access(newName, F_OK) == 0)
        return FailWithErrno(EEXIST, FALSE);
    if (rename(existing, newName) != 0)
        return FailWithErrno(errno, FALSE);
    return TRUE;
#else
    // The kernel checks the new name and renames in one step, so a file that appears there
    // meanwhile is not overwritten.
    if (renameat2(AT_FDCWD, existing, AT_FDCWD, newName, RENAME_NOREPLACE) == 0)
        return TRUE;
    // EINVAL comes from a file system without this flag and ENOSYS from a kernel without the call.
    // Other errors, such as EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return FailWithErrno(errno, FALSE);
    // The file system cannot rename without replacing: a hard link fails
    // when the new name is taken, and only then is the old name dropped.
    if (link(existing, newName) != 0)
        return FailWithErrno(errno, FALSE);
    unlink(existing);
    return TRUE;
#endif
}

BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags)
{
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return MoveFileA(existing, newName);
    // rename replaces a file at newName in one step: whoever opens that name gets the old file or
    // the new one. Flags other than MOVEFILE_REPLACE_EXISTING have no effect.
    if (rename(existing, newName) != 0)
        return FailWithErrno(errno, FALSE);
    return TRUE;
}

BOOL PathFileExistsA(const char* path)
{
    // Directories count as existing too. A symbolic link is followed, so one whose target is gone
    // counts as absent.
    return path != nullptr && access(path, F_OK) == 0;
}

BOOL CreateDirectoryA(const char* path, void* security)
{
    if (security != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mkdir(path, 0777) != 0) {
        // The shared mapping turns EEXIST into ERROR_FILE_EXISTS, but Win32 reports a taken
        // directory name as ERROR_ALREADY_EXISTS, hence the special case.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
