// The few things the console converter needs from the system beyond the
// engine: what a path names, a folder's own entries, creating a folder, the
// console, and a
// progress window for the engine to send to. One source file per platform
// implements them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32_api.h"

enum class PathKind { kMissing, kFile, kFolder };

PathKind GetPathKind(const std::string& path);

// A folder's own entries, by name, each list in byte order: the files whose
// name ends in ".swf" in any case (a link to a file counts as a file), and
// the subfolders. Links to folders and junctions are neither: a walk never
// follows them, so it never loops.
struct FolderListing {
    std::vector<std::string> movies;
    std::vector<std::string> folders;
};
// False with the system's reason when the folder cannot be read.
bool ListFolder(const std::string& folder, FolderListing* listing, std::string* reason);

// Creates one folder; its parent must exist. False with the system's reason
// when the folder does not exist afterwards.
bool CreateFolder(const std::string& path, std::string* reason);

bool StderrIsTerminal();

unsigned long ProcessId();

// Makes the console show the program's UTF-8 output (Windows: its output
// code page, when standard output or error is a console), and gives the
// console back as it was.
void PrepareConsole();
void RestoreConsole();

// A window that hands each WM_SWF_PROGRESS it receives to a callback, in the
// thread that sends it. Made in the thread that runs the reader.
class CProgressWindow {
public:
    explicit CProgressWindow(std::function<void(int)> onPercent);
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    // Null when no window could be made; the engine then sends nothing.
    HWND Window() const { return m_hWnd; }

    std::function<void(int)> m_onPercent;

private:
    HWND m_hWnd = nullptr;
};

// The characters that end a folder name in a path; the first is the one the
// converter adds when it joins a folder and a name.
extern const char kPathSeparators[];
