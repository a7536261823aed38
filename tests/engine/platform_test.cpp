// The Win32 calls the engine makes, with the meaning it relies on. Built for
// both platforms, so that under Wine the same checks hold for the real calls
// that the Linux stand-in imitates.
#include "scratch.h"
#include "win32_api.h"

#include <cstring>
#include <string>

namespace {

// Exercises the file calls one by one on real files in the scratch folder: finding an extension,
// creating, reading, seeking, moving, deleting and asking for folders. Put lays down the starting
// files and Slurp reads back what a call left, so a check covers the disk as well as the return
// value. GetLastError is read directly after the failing call, before another call can change it.
// The relative names work because the scratch folder is the current directory, which the Folders
// test checks as well.
class PlatformTest : public ScratchTest {};

// The result points into the path that was passed in, at the last dot or, when there is no
// extension, at the terminating zero. A space after the dot means no extension, so "a.b c" gives
// "", while a space before it does no harm.
TEST_F(PlatformTest, PathFindExtension)
{
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"song.mp3", ".mp3"}, {"song", ""},     {"a.b.c", ".c"},   {"my song.x", ".x"},
        {"a.b c", ""},        {".hidden", ".hidden"}, {"", ""},    {"trailing.", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const char* found = PathFindExtensionA(c.path);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found, c.extension);
        // Compares addresses, not text: for "song" the pointer must be path + 4, the terminator,
        // and not some other empty string.
        EXPECT_EQ(found, c.path + std::strlen(c.path) - std::strlen(c.extension));
    }
}

// Failure is INVALID_HANDLE_VALUE, not null. The missing and the existing file must also give
// different error codes, by which a caller can tell them apart.
TEST_F(PlatformTest, CreateFileDispositions)
{
    // Opening for reading creates nothing.
    HANDLE missing = CreateFileA("missing.bin", FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(missing, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(PathFileExistsA("missing.bin"));

    // A new file only: an existing one is reported, not opened.
    Put("taken.bin", Text("keep"));
    HANDLE taken = CreateFileA("taken.bin", FILE_READ_DATA | FILE_WRITE_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(taken, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Slurp("taken.bin"), Text("keep"));

    // No folder is opened as a file.
    fs::create_directory("folder");
    // A folder is refused both for reading and for writing with CREATE_ALWAYS; the error code is
    // left open here.
    EXPECT_EQ(CreateFileA("folder", FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("folder", FILE_WRITE_DATA, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr),
              INVALID_HANDLE_VALUE);

    // Writing truncates an existing file.
    HANDLE file = CreateFileA("taken.bin", FILE_WRITE_DATA, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "ab", 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(CloseHandle(file));
    // Four bytes were there before and two were written: without truncation the file would read
    // "abep".
    EXPECT_EQ(Slurp("taken.bin"), Text("ab"));
}

TEST_F(PlatformTest, ReadSeekAndSize)
{
    Put("data.bin", Text("0123456789"));
    HANDLE file = CreateFileA("data.bin", FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);

    char buffer[16] = {};
    DWORD read = 0;
    // From offset 4 of 10 a request for 16 bytes gives the 6 that are left. A short read is a
    // success, so the count has to be used, not the size asked for.
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_TRUE(ReadFile(file, buffer, 16, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "456789");
    // At the end: success with nothing read.
    EXPECT_TRUE(ReadFile(file, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 0u);

    // A seek before the start fails and leaves the position.
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    // A move of 0 from the current position is the way to ask where the file pointer is.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 2u);
    // A seek past the end succeeds; reading there finds nothing.
    EXPECT_EQ(SetFilePointer(file, 0x7FFFFFFF, nullptr, FILE_CURRENT), 0x80000001u);
    EXPECT_TRUE(ReadFile(file, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(PlatformTest, MoveNeverReplaces)
{
    Put("from.bin", Text("new"));
    Put("to.bin", Text("old"));
    // A refused move must leave both files as they were, the source included.
    EXPECT_FALSE(MoveFileA("from.bin", "to.bin"));
    EXPECT_EQ(Slurp("from.bin"), Text("new"));
    EXPECT_EQ(Slurp("to.bin"), Text("old"));
    EXPECT_TRUE(MoveFileA("from.bin", "free.bin"));
    EXPECT_FALSE(PathFileExistsA("from.bin"));
    EXPECT_EQ(Slurp("free.bin"), Text("new"));
}

TEST_F(PlatformTest, DeleteAndExist)
{
    Put("gone.bin", Text("x"));
    EXPECT_TRUE(PathFileExistsA("gone.bin"));
    EXPECT_TRUE(DeleteFileA("gone.bin"));
    EXPECT_FALSE(PathFileExistsA("gone.bin"));
    // Deleting what is already gone reports failure, and so does deleting a folder, although
    // PathFileExistsA says true for a folder.
    EXPECT_FALSE(DeleteFileA("gone.bin"));
    fs::create_directory("folder");
    EXPECT_TRUE(PathFileExistsA("folder"));
    EXPECT_FALSE(DeleteFileA("folder"));
}

TEST_F(PlatformTest, Folders)
{
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    ASSERT_GT(length, 0u);
    // Compared as places, not as text, since one folder can be spelled in several ways.
    EXPECT_EQ(fs::equivalent(fs::path(folder), m_dir), true);
    const DWORD tempLength = GetTempPathA(MAX_PATH, folder);
    ASSERT_GT(tempLength, 0u);
    // A result above the buffer size would be the size needed, not a length written, and the index
    // below would miss the buffer.
    ASSERT_LT(tempLength, static_cast<DWORD>(MAX_PATH));
    // The closing separator lets a file name be appended directly.
    EXPECT_TRUE(folder[tempLength - 1] == '/' || folder[tempLength - 1] == '\\');
}

}  // namespace
