// On Windows, GetTempPathA answers TMP first.
#include "temp_folder.h"

#include "win32_api.h"

TempFolderOverride::TempFolderOverride(const std::string& folder)
{
    char old[32767];
    const DWORD length = GetEnvironmentVariableA("TMP", old, sizeof old);
    // A length of zero, or one that reaches the buffer size, leaves no text to keep.
    m_bHad = length > 0 && length < sizeof old;
    if (m_bHad)
        m_old.assign(old, length);
    SetEnvironmentVariableA("TMP", folder.c_str());
}

TempFolderOverride::~TempFolderOverride()
{
    // A null value removes TMP from the environment.
    SetEnvironmentVariableA("TMP", m_bHad ? m_old.c_str() : nullptr);
}
