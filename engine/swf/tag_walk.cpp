// The tag walk over the file cursor. Each body is read from a CTagBody cut
// to its declared length (and a nested tag's to what is left of its sprite),
// so a bad length never moves the walk backwards and never bleeds out of a
// sprite; whatever a visitor leaves unread is skipped.
#include "tag_walk.h"

#include <algorithm>

namespace {

enum TagCode : DWORD {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagDefineSound = 14,
    kTagSoundStreamHead = 18,
    kTagSoundStreamBlock = 19,
    kTagDefineSprite = 39,
    kTagSoundStreamHead2 = 45,
    kTagExportAssets = 56,
    kTagSymbolClass = 76,
};
constexpr DWORD kLongLength = 0x3F;
constexpr DWORD kDefineSoundHeader = 7;

// Reads one tag header from the file, or from the body of the sprite the
// tags lie in: FALSE where no whole header is left.
bool ReadTagHeader(CFileCursor& cursor, CTagBody* sprite, DWORD* code, DWORD* length)
{
    auto read = [&](BYTE* buffer, DWORD count) {
        return sprite != nullptr ? sprite->Read(buffer, count) : cursor.Read(buffer, count);
    };
    BYTE header[6];
    if (read(header, 2) < 2)
        return false;
    const DWORD codeAndLength = LittleWord(header);
    *code = codeAndLength >> 6;
    *length = codeAndLength & kLongLength;
    if (*length == kLongLength) {
        if (read(header + 2, 4) < 4)
            return false;
        *length = LittleDword(header + 2);
    }
    return true;
}

// ExportAssets and SymbolClass share their layout: a UI16 count, then per
// entry a UI16 character id and a NUL-terminated name.
bool VisitExports(CTagBody& body, ITagVisitor& visitor, bool symbolClass)
{
    BYTE count[2];
    if (body.Read(count, 2) < 2)
        return true;
    BYTE name[kMaxExportName];
    for (DWORD i = LittleWord(count); i > 0; --i) {
        BYTE id[2];
        if (body.Read(id, 2) < 2)
            return true;
        DWORD length = 0;
        bool terminated = false;
        while (!terminated) {
            const BYTE* data;
            const DWORD n = body.Peek(&data, body.Left());
            if (n == 0)
                return true;  // a name cut short by the end of the tag is no name
            DWORD used = 0;
            while (used < n && data[used] != 0)
                ++used;
            const DWORD keep = std::min(used, kMaxExportName - length);
            std::copy(data, data + keep, name + length);
            length += keep;
            terminated = used < n;
            body.Advance(terminated ? used + 1 : used);
        }
        const bool go = symbolClass ? visitor.OnSymbolClass(LittleWord(id), name, length)
                                    : visitor.OnExport(LittleWord(id), name, length);
        if (!go)
            return false;
    }
    return true;
}

bool VisitDefineSound(CTagBody& body, ITagVisitor& visitor)
{
    BYTE header[kDefineSoundHeader] = {};
    SDefineSound sound = {};
    sound.bComplete = body.Read(header, kDefineSoundHeader) == kDefineSoundHeader;
    if (sound.bComplete) {
        sound.nId = LittleWord(header);
        sound.format = ParseSoundFormat(header[2]);
        sound.nSampleCount = LittleDword(header + 3);
    }
    return visitor.OnDefineSound(sound, body);
}

bool VisitStreamHead(CTagBody& body, DWORD sprite, ITagVisitor& visitor)
{
    // PlaybackSound byte, StreamSound byte, StreamSoundSampleCount. The
    // player's preferences in the first byte say nothing about the blocks.
    BYTE head[4] = {};
    const DWORD offset = body.Offset();
    const DWORD n = body.Read(head, sizeof head);
    if (n < 2)
        return true;
    SStreamHead stream;
    stream.format = ParseSoundFormat(head[1]);
    stream.nSamplesPerBlock = n == sizeof head ? LittleWord(head + 2) : 0;
    stream.nOffset = offset;
    return visitor.OnStreamHead(sprite, stream);
}

bool VisitTags(CFileCursor& cursor, CTagBody* sprite, WORD spriteId, ITagVisitor& visitor, DWORD options);

// A DefineSprite: SpriteID, FrameCount, then its own tags up to its End.
bool VisitSprite(CFileCursor& cursor, CTagBody& body, ITagVisitor& visitor, DWORD options)
{
    BYTE head[4];
    if (body.Read(head, sizeof head) < sizeof head)
        return true;
    const WORD id = LittleWord(head);
    return visitor.OnSpriteStart(id) && VisitTags(cursor, &body, id, visitor, options) && visitor.OnSpriteEnd(id);
}

bool VisitTags(CFileCursor& cursor, CTagBody* sprite, WORD spriteId, ITagVisitor& visitor, DWORD options)
{
    const bool top = sprite == nullptr;
    const DWORD where = top ? kTopLevel : spriteId;
    DWORD code;
    DWORD length;
    while (ReadTagHeader(cursor, sprite, &code, &length)) {
        CTagBody body(cursor, length, sprite);
        bool go = true;
        switch (code) {
        case kTagEnd:
            // The top level goes on past End: movies have been seen with
            // sound after it.
            if (!top)
                return true;
            break;
        case kTagShowFrame:
            if (top)
                go = visitor.OnShowFrame();
            else if ((options & kWalkTimeline) != 0)
                go = visitor.OnTimelineTag(where, code, body);
            break;
        case kTagPlaceObject:
        case kTagRemoveObject:
        case kTagDoAction:
        case kTagStartSound:
        case kTagDefineButtonSound:
        case kTagDefineButton:
        case kTagDefineButton2:
        case kTagPlaceObject2:
        case kTagRemoveObject2:
        case kTagFrameLabel:
        case kTagDoInitAction:
        case kTagFileAttributes:
        case kTagPlaceObject3:
        case kTagDoAbc:
        case kTagDoAbc2:
        case kTagStartSound2:
            if ((options & kWalkTimeline) != 0)
                go = visitor.OnTimelineTag(where, code, body);
            break;
        case kTagSoundStreamHead:
        case kTagSoundStreamHead2:
            go = VisitStreamHead(body, where, visitor);
            break;
        case kTagSoundStreamBlock:
            go = visitor.OnStreamBlock(where, body);
            break;
        case kTagDefineSound:
            if (top)
                go = VisitDefineSound(body, visitor);
            break;
        case kTagDefineSprite:
            // Sprites do not nest.
            if (top && (options & kWalkSprites) != 0)
                go = VisitSprite(cursor, body, visitor, options);
            break;
        case kTagExportAssets:
        case kTagSymbolClass:
            if (top && (options & kWalkExports) != 0)
                go = VisitExports(body, visitor, code == kTagSymbolClass);
            break;
        default:
            break;
        }
        body.Skip(body.Left());
        if (!go)
            return false;
    }
    return true;
}

}  // namespace

SSoundFormat ParseSoundFormat(BYTE formatByte)
{
    static const DWORD kRates[4] = {5512, 11025, 22050, 44100};
    SSoundFormat format;
    format.nFormat = static_cast<BYTE>(formatByte >> 4);
    format.nRate = kRates[(formatByte >> 2) & 3];
    format.nBits = (formatByte & 2) != 0 ? 16 : 8;
    format.nChannels = (formatByte & 1) != 0 ? 2 : 1;
    return format;
}

CTagBody::CTagBody(CFileCursor& cursor, DWORD length, CTagBody* parent)
    : m_cursor(cursor), m_pParent(parent), m_nLeft(parent != nullptr ? std::min(length, parent->m_nLeft) : length)
{
}

void CTagBody::Consume(DWORD count)
{
    for (CTagBody* body = this; body != nullptr; body = body->m_pParent)
        body->m_nLeft -= count;
}

DWORD CTagBody::Peek(const BYTE** data, DWORD limit)
{
    return m_cursor.Peek(data, std::min(limit, m_nLeft));
}

void CTagBody::Advance(DWORD count)
{
    const BYTE* data;
    count = std::min(count, m_cursor.Peek(&data, m_nLeft));
    m_cursor.Advance(count);
    Consume(count);
}

DWORD CTagBody::Read(BYTE* buffer, DWORD count)
{
    const DWORD n = m_cursor.Read(buffer, std::min(count, m_nLeft));
    Consume(n);
    return n;
}

void CTagBody::Skip(DWORD count)
{
    count = std::min(count, m_nLeft);
    m_cursor.Skip(count);
    Consume(count);
}

BOOL WalkTags(CRawFile& file, DWORD tagOffset, ITagVisitor& visitor, DWORD options)
{
    CFileCursor cursor(file);
    if (!cursor.Start(tagOffset))
        return FALSE;
    return VisitTags(cursor, nullptr, 0, visitor, options) ? TRUE : FALSE;
}
