// Chooses and creates the temporary copy's file. Creation is exclusive, so a
// name that something else takes at the same moment is simply passed over.
#include "temp_copy.h"

#include <cstring>

namespace {

// Names tried in one folder: "tmp.swf", then "tmp1.swf" to "tmp99.swf".
constexpr int kNamesPerFolder = 100;

bool IsTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// A folder from a call that answers like GetTempPathA: the length written,
// or the size it needs (NUL included) when the buffer is too small.
template <class Get>
std::string FolderFrom(Get get)
{
    std::string folder(MAX_PATH, '\0');
    // The folder may change between two calls: a few tries.
    for (int tries = 0; tries < 4; ++tries) {
        const DWORD length = get(static_cast<DWORD>(folder.size()), &folder[0]);
        if (length == 0)
            break;
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
    return std::string();
}

class CDefaultPlace final : public CTempCopyPlace {
public:
    BOOL Create(int attempt, CRawFile& file, std::string& path) override
    {
        if (attempt == 0 && CreateTempCopyIn(CurrentFolder().c_str(), "tmp", ".swf", file, path))
            return TRUE;
        if (attempt <= 1 && CreateTempCopyIn(TempFolder().c_str(), "tmp", ".swf", file, path))
            return TRUE;
        path.clear();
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

std::string TempFolder()
{
    return FolderFrom(GetTempPathA);
}

std::string CurrentFolder()
{
    return FolderFrom(GetCurrentDirectoryA);
}

BOOL CreateTempCopyIn(const char* folder, const char* name, const char* ext, CRawFile& file, std::string& path)
{
    path.clear();
    const size_t length = std::strlen(folder);
    if (length == 0)
        return FALSE;
    // Windows takes "/" as a separator as well as "\\".
    const char* separator = (folder[length - 1] == '/' || folder[length - 1] == '\\') ? "" : "/";
    for (int i = 0; i < kNamesPerFolder; ++i) {
        path = std::string(folder) + separator + name + (i > 0 ? std::to_string(i) : std::string()) + ext;
        if (file.CreateNew(path.c_str()))
            return TRUE;
        if (!IsTaken(GetLastError()))
            break;
    }
    path.clear();
    return FALSE;
}
