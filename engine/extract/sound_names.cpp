// The rules make a name safe on Windows, where these files are most often
// played, and the same names are used on Linux so that a batch gives the
// same files everywhere.
#include "sound_names.h"

#include "file_name_room.h"
#include "stem_table.h"
#include "utf8_text.h"

namespace {

bool IsForbidden(char c)
{
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control character
    // without this cast.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string("\\/:*?\"<>|").find(c) != std::string::npos;
}

// Only the part before the first dot counts, so "con.tar.gz" is reserved, while "com0" and "com10"
// are not.
bool IsReserved(const std::string& name)
{
    const std::string first = FoldedName(name.substr(0, name.find('.')));
    // Windows also ignores spaces before the extension: "con .txt".
    std::string trimmed = first;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    if (trimmed == "con" || trimmed == "prn" || trimmed == "aux" || trimmed == "nul")
        return true;
    return trimmed.size() == 4 && (trimmed.compare(0, 3, "com") == 0 || trimmed.compare(0, 3, "lpt") == 0) &&
           trimmed[3] >= '1' && trimmed[3] <= '9';
}

// Replaces rather than removes, so "a. ." becomes "a___" and a stem already cut to its room keeps
// its length.
void FixEnd(std::string* name)
{
    for (size_t i = name->size(); i > 0 && ((*name)[i - 1] == '.' || (*name)[i - 1] == ' '); --i)
        (*name)[i - 1] = '_';
}

}  // namespace

std::string SafeNamePart(const std::string& bytes)
{
    std::string name;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8CharLength(bytes, i);
        if (length == 0 || (length == 1 && IsForbidden(bytes[i]))) {
            name += '_';
            // A length of 0 marks a byte that starts no valid character; stepping over one byte
            // keeps the loop moving.
            i += length == 0 ? 1 : length;
        } else {
            name.append(bytes, i, length);
            i += length;
        }
    }
    if (name.empty())
        name = "_";
    // "con.txt" becomes "con_.txt", and "NUL" becomes "NUL_".
    if (IsReserved(name)) {
        const size_t dot = name.find('.');
        name.insert(dot == std::string::npos ? name.size() : dot, "_");
    }
    FixEnd(&name);
    return name;
}

std::string CNameTable::Take(const std::string& stem, size_t maxBytes, const std::string& extension)
{
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? "" : "_" + std::to_string(n);
        // With maxBytes 20, "_2" and ".mp3" leave the stem 14 bytes. The sizes are unsigned, so
        // the comparison comes first to keep the subtraction from wrapping.
        const size_t room = maxBytes > suffix.size() + extension.size() ? maxBytes - suffix.size() - extension.size() : 1;
        std::string base = CutUtf8(stem, room);
        FixEnd(&base);
        const std::string name = base + suffix;
        // The extension is left out of the key, so two files of one stem collide whatever their
        // extensions.
        const std::string folded = FoldedName(name);
        if (m_batchStems != nullptr && m_batchStems->Holds(folded))
            continue;
        // The insert both tests and takes the name: second is false when it was there already, and
        // the next suffix is tried.
        if (m_taken.insert(folded).second)
            return name + extension;
    }
}

void CNameTable::Reserve(const std::string& stem)
{
    m_taken.insert(FoldedName(stem));
}


CSoundFileNames::CSoundFileNames(const std::string& folderText, const std::string& stem, const std::string& extension,
                                 bool soundtrack, const CStemTable* batchStems)
    : m_names(batchStems), m_stem(stem), m_extension(extension), m_nMaxName(MaxFileNameBytes(folderText))
{
    // Reserved before any sound asks for a name: a sound exported as "event" then gets
    // STEM_event_2.
    m_names.Reserve(stem);
    m_names.Reserve(stem + "_event");
    if (soundtrack)
        m_names.Reserve(stem + "_soundtrack");
}

std::string CSoundFileNames::ClipFile(WORD clipId)
{
    return m_names.Take(m_stem + "_clip" + std::to_string(clipId), m_nMaxName, m_extension);
}

std::string CSoundFileNames::SoundFile(const SSoundItem& sound)
{
    // An export named "clip5" competes with clip 5's own stream; whichever asks first gets the
    // plain name.
    const std::string part = sound.bExported ? SafeNamePart(sound.exportName) : "sound" + std::to_string(sound.nId);
    return m_names.Take(m_stem + "_" + part, m_nMaxName, m_extension);
}
