// On Linux, GetTempPathA answers TMPDIR.
#include "temp_folder.h"

#include <cstdlib>

// The old value is copied before setenv, which may invalidate the pointer from getenv. An empty
// TMPDIR still counts as set.
TempFolderOverride::TempFolderOverride(const std::string& folder)
{
    const char* old = std::getenv("TMPDIR");
    m_bHad = old != nullptr;
    if (m_bHad)
        m_old = old;
    setenv("TMPDIR", folder.c_str(), 1);
}

TempFolderOverride::~TempFolderOverride()
{
    if (m_bHad)
        setenv("TMPDIR", m_old.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
