// Field layouts as the SWF format gives them; every read is checked, and a
// body cut short gives what it holds whole.
#include "timeline_tags.h"

namespace {

bool ReadWord(CTagBody& body, WORD* value)
{
    BYTE bytes[2];
    if (body.Read(bytes, 2) < 2)
        return false;
    *value = LittleWord(bytes);
    return true;
}

bool ReadDword(CTagBody& body, DWORD* value)
{
    BYTE bytes[4];
    if (body.Read(bytes, 4) < 4)
        return false;
    *value = LittleDword(bytes);
    return true;
}

bool ReadByte(CTagBody& body, BYTE* value)
{
    return body.Read(value, 1) == 1;
}

// SOUNDINFO: flags (2 reserved bits, SyncStop, SyncNoMultiple, HasEnvelope,
// HasLoops, HasOutPoint, HasInPoint), then the fields the flags name.
bool ReadSoundInfo(CTagBody& body, SSoundInfo* info)
{
    BYTE flags;
    if (!ReadByte(body, &flags))
        return false;
    info->bSyncStop = (flags & 0x20) != 0;
    info->bNoMultiple = (flags & 0x10) != 0;
    info->bHasIn = (flags & 0x01) != 0;
    info->bHasOut = (flags & 0x02) != 0;
    if (info->bHasIn && !ReadDword(body, &info->nIn44))
        return false;
    if (info->bHasOut && !ReadDword(body, &info->nOut44))
        return false;
    if ((flags & 0x04) != 0 && !ReadWord(body, &info->nLoops))
        return false;
    if ((flags & 0x08) != 0) {
        BYTE points;
        if (!ReadByte(body, &points))
            return false;
        for (int i = 0; i < points; ++i) {
            SEnvelopePoint point;
            if (!ReadDword(body, &point.nPos44) || !ReadWord(body, &point.nLeft) || !ReadWord(body, &point.nRight))
                break;
            info->envelope.push_back(point);
        }
    }
    return true;
}

}  // namespace

bool ReadName(CTagBody& body, std::string* name)
{
    name->clear();
    BYTE c;
    while (ReadByte(body, &c)) {
        if (c == 0)
            return true;
        if (name->size() < kMaxExportName)
            name->push_back(static_cast<char>(c));
    }
    return false;
}

bool ReadStartSound(CTagBody& body, bool byClass, SStartSound* start)
{
    start->bByClass = byClass;
    const bool named = byClass ? ReadName(body, &start->className) : ReadWord(body, &start->nId);
    return named && ReadSoundInfo(body, &start->info);
}

bool ReadPlacement(CTagBody& body, DWORD code, SPlacement* placement)
{
    if (code == kTagPlaceObject) {
        placement->bHasCharacter = true;
        return ReadWord(body, &placement->nCharacter) && ReadWord(body, &placement->nDepth);
    }
    BYTE flags;
    BYTE flags2 = 0;
    if (!ReadByte(body, &flags) || (code == kTagPlaceObject3 && !ReadByte(body, &flags2)) ||
        !ReadWord(body, &placement->nDepth))
        return false;
    placement->bHasCharacter = (flags & 0x02) != 0;
    if (code == kTagPlaceObject3) {
        // ClassName when HasClassName, or HasImage with HasCharacter.
        const bool hasClassName = (flags2 & 0x08) != 0 || ((flags2 & 0x10) != 0 && placement->bHasCharacter);
        std::string className;
        if (hasClassName && !ReadName(body, &className))
            return false;
    }
    return !placement->bHasCharacter || ReadWord(body, &placement->nCharacter);
}

bool ReadRemoval(CTagBody& body, DWORD code, WORD* depth)
{
    WORD character;
    if (code == kTagRemoveObject && !ReadWord(body, &character))
        return false;
    return ReadWord(body, depth);
}

bool ReadButtonSounds(CTagBody& body, WORD* button, int* sounds)
{
    *sounds = 0;
    if (!ReadWord(body, button))
        return false;
    for (int i = 0; i < 4; ++i) {
        WORD id;
        if (!ReadWord(body, &id))
            break;
        if (id == 0)
            continue;
        ++*sounds;
        SSoundInfo info;
        if (!ReadSoundInfo(body, &info))
            break;
    }
    return true;
}
