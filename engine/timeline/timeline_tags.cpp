// Field layouts as the SWF format gives them; every read is checked, and a
// body cut short gives what it holds whole.
#include "timeline_tags.h"

#include <algorithm>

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

// Bit fields read from the body, high bit first, a byte at a time.
class CBits {
public:
    explicit CBits(CTagBody& body) : m_body(body) {}
    bool Skip(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            if (m_nLeft == 0) {
                if (!ReadByte(m_body, &m_byte))
                    return false;
                m_nLeft = 8;
            }
            --m_nLeft;
        }
        return true;
    }
    bool Read(unsigned count, unsigned* value)
    {
        *value = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (!Skip(1))
                return false;
            *value = (*value << 1) | ((m_byte >> m_nLeft) & 1);
        }
        return true;
    }

private:
    CTagBody& m_body;
    BYTE m_byte = 0;
    unsigned m_nLeft = 0;
};

// MATRIX: scale and rotate when present, then the translation.
bool SkipMatrix(CTagBody& body)
{
    CBits bits(body);
    unsigned has;
    unsigned n;
    for (int pair = 0; pair < 2; ++pair) {
        if (!bits.Read(1, &has) || (has != 0 && (!bits.Read(5, &n) || !bits.Skip(2 * n))))
            return false;
    }
    return bits.Read(5, &n) && bits.Skip(2 * n);
}

// CXFORMWITHALPHA: HasAdd, HasMult, Nbits, then four terms of each present.
bool SkipColorTransform(CTagBody& body)
{
    CBits bits(body);
    unsigned add;
    unsigned mult;
    unsigned n;
    return bits.Read(1, &add) && bits.Read(1, &mult) && bits.Read(4, &n) && bits.Skip(4 * n * (add + mult));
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

bool ReadPlacement(CTagBody& body, DWORD code, int version, size_t maxActions, SPlacement* placement)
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
    if (placement->bHasCharacter && !ReadWord(body, &placement->nCharacter))
        return false;
    // The instance name follows the matrix, colour transform and ratio,
    // the clip events the clip depth.
    WORD word;
    if (((flags & 0x04) != 0 && !SkipMatrix(body)) || ((flags & 0x08) != 0 && !SkipColorTransform(body)) ||
        ((flags & 0x10) != 0 && !ReadWord(body, &word)) || ((flags & 0x20) != 0 && !ReadName(body, &placement->name)))
        return true;
    // PlaceObject3's clip events lie past its filters and blend mode: they
    // are said to be there, unread.
    placement->bUnreadClipActions = (flags & 0x80) != 0 && code == kTagPlaceObject3;
    if ((flags & 0x80) == 0 || code == kTagPlaceObject3 || ((flags & 0x40) != 0 && !ReadWord(body, &word)))
        return true;
    // CLIPACTIONS: Reserved, AllEventFlags, then the handlers up to flags
    // of 0. The flags are 32 bits from version 6, 16 before.
    const auto readFlags = [&](DWORD* value) {
        WORD low;
        if (version < 6)
            return ReadWord(body, &low) && ((*value = low), true);
        return ReadDword(body, value);
    };
    DWORD events;
    if (!ReadWord(body, &word) || !readFlags(&events))
        return true;
    size_t room = maxActions;
    DWORD size;
    while (readFlags(&events) && events != 0 && ReadDword(body, &size)) {
        SPlacement::SClipAction action;
        action.nEvents = events;
        // KeyPress handlers start with their key's code.
        BYTE key;
        if (version >= 6 && (events & 0x00020000) != 0 && size > 0 && ReadByte(body, &key))
            --size;
        action.actions.resize(std::min<size_t>({size, body.Left(), room}));
        action.actions.resize(body.Read(action.actions.data(), static_cast<DWORD>(action.actions.size())));
        room -= action.actions.size();
        body.Skip(std::min<DWORD>(size - static_cast<DWORD>(action.actions.size()), body.Left()));
        placement->clipActions.push_back(std::move(action));
    }
    return true;
}

bool ReadButtonActions(CTagBody& body, size_t maxActions, std::vector<std::vector<BYTE>>* actions)
{
    // ButtonId, flags, then ActionOffset: from itself to the first
    // condition's, 0 when the button has none.
    WORD id;
    BYTE flags;
    WORD offset;
    if (!ReadWord(body, &id) || !ReadByte(body, &flags) || !ReadWord(body, &offset))
        return false;
    if (offset < 2)
        return true;
    body.Skip(std::min<DWORD>(offset - 2u, body.Left()));
    size_t room = maxActions;
    WORD size = 1;
    WORD conditions;
    // Each: its size (0 for the last), the conditions, its actions.
    while (size != 0 && body.Left() > 0 && ReadWord(body, &size) && ReadWord(body, &conditions)) {
        const DWORD length = size >= 4 ? size - 4u : body.Left();
        std::vector<BYTE> bytes(std::min<size_t>({length, body.Left(), room}));
        bytes.resize(body.Read(bytes.data(), static_cast<DWORD>(bytes.size())));
        room -= bytes.size();
        body.Skip(std::min<DWORD>(length - static_cast<DWORD>(bytes.size()), body.Left()));
        actions->push_back(std::move(bytes));
    }
    return true;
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
