// Chooses and creates the temporary copy's file. Creation is exclusive, so a
// name that something else takes at the same moment is simply passed over.
#include "temp_copy.h"

#include <cstdio>
#include <cstring>

namespace {

// Names tried in one folder: "tmp.swf", then "tmp1.swf" to "tmp99.swf".
constexpr int kNamesPerFolder = 100;

bool IsTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Tries the names in one folder. FALSE when the folder cannot take a file.
BOOL CreateInFolder(const char* folder, CRawFile& file, char (&path)[MAX_PATH])
{
    const size_t length = std::strlen(folder);
    if (length == 0)
        return FALSE;
    // Windows takes "/" as a separator as well as "\\".
    const char* separator = (folder[length - 1] == '/' || folder[length - 1] == '\\') ? "" : "/";
    for (int i = 0; i < kNamesPerFolder; ++i) {
        char name[16];
        if (i == 0)
            std::snprintf(name, sizeof name, "tmp.swf");
        else
            std::snprintf(name, sizeof name, "tmp%d.swf", i);
        const int written = std::snprintf(path, MAX_PATH, "%s%s%s", folder, separator, name);
        if (written < 0 || written >= MAX_PATH)
            return FALSE;
        if (file.CreateNew(path))
            return TRUE;
        if (!IsTaken(GetLastError()))
            return FALSE;
    }
    return FALSE;
}

}  // namespace

BOOL CreateTempCopy(CRawFile& file, char (&path)[MAX_PATH])
{
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    if (length > 0 && length < MAX_PATH && CreateInFolder(folder, file, path))
        return TRUE;
    length = GetTempPathA(MAX_PATH, folder);
    if (length > 0 && length < MAX_PATH && CreateInFolder(folder, file, path))
        return TRUE;
    path[0] = '\0';
    return FALSE;
}
