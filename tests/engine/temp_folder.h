// Points the system's folder for temporary files (GetTempPathA) at another
// folder for the rest of the test program, or back to its old value.
#pragma once

#include <string>

class TempFolderOverride {
public:
    explicit TempFolderOverride(const std::string& folder);
    ~TempFolderOverride();

private:
    bool m_bHad;
    std::string m_old;
};
