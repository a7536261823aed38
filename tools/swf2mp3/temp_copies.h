// Where the console converter makes the temporary copies of compressed
// movies: in the system's folder for temporary files, never in a folder that
// a user's scan for *.swf could see, and known one by one, so that an
// interrupt removes every copy alive.
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "temp_copy.h"

class CTempCopies final : public CTempCopyPlace {
public:
    // fallbackFolder takes the copy when the temporary folder cannot (a full
    // disk): the output folder, with its own separator at its end, or empty
    // for the current folder.
    explicit CTempCopies(std::string fallbackFolder);
    ~CTempCopies() = default;
    CTempCopies(const CTempCopies&) = delete;
    CTempCopies& operator=(const CTempCopies&) = delete;

    BOOL Create(int attempt, CRawFile& file, std::string& path) override;
    void Delete(const char* path) override;
    void WriteFailed(const char* path, DWORD error) override;

    // Why the calling thread's last copy could not be made, in a sentence
    // that names the file; empty when nothing failed. Cleared by each call.
    std::string TakeFailure();

    // Deletes every copy alive, for a program about to end on an interrupt.
    // No copy can be made afterwards: the lock is kept.
    void DeleteAllForExit();

private:
    std::mutex m_lock;
    std::set<std::string> m_alive;
    std::string m_fallbackFolder;
    unsigned long m_nCreated = 0;
    std::string m_prefix;  // "swf2mp3-PID-"
};
