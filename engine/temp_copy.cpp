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

class CDefaultPlace final : public CTempCopyPlace {
public:
    BOOL Create(int attempt, CRawFile& file, char (&path)[MAX_PATH]) override
    {
        char folder[MAX_PATH];
        if (attempt == 0) {
            const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
            if (length > 0 && length < MAX_PATH && CreateTempCopyIn(folder, "tmp", ".swf", file, path))
                return TRUE;
        }
        if (attempt <= 1) {
            const DWORD length = GetTempPathA(MAX_PATH, folder);
            if (length > 0 && length < MAX_PATH && CreateTempCopyIn(folder, "tmp", ".swf", file, path))
                return TRUE;
        }
        path[0] = '\0';
        return FALSE;
    }
    void Delete(const char* path) override
    {
        if (PathFileExistsA(path))
            DeleteFileA(path);
    }
};

}  // namespace

CTempCopyPlace& DefaultTempCopyPlace()
{
    static CDefaultPlace place;
    return place;
}

BOOL CreateTempCopyIn(const char* folder, const char* name, const char* ext, CRawFile& file,
                      char (&path)[MAX_PATH])
{
    const size_t length = std::strlen(folder);
    if (length == 0)
        return FALSE;
    // Windows takes "/" as a separator as well as "\\".
    const char* separator = (folder[length - 1] == '/' || folder[length - 1] == '\\') ? "" : "/";
    for (int i = 0; i < kNamesPerFolder; ++i) {
        char number[8] = "";
        if (i > 0)
            std::snprintf(number, sizeof number, "%d", i);
        const int written = std::snprintf(path, MAX_PATH, "%s%s%s%s%s", folder, separator, name, number, ext);
        if (written < 0 || written >= MAX_PATH)
            break;
        if (file.CreateNew(path))
            return TRUE;
        if (!IsTaken(GetLastError()))
            break;
    }
    path[0] = '\0';
    return FALSE;
}
