// The tag walk: visits the tags of an open plain movie, and on request the
// tags inside each DefineSprite, handing a visitor the sound tags parsed, the
// sound bodies as streams, the frames and the exported names.
#pragma once

#include "file_cursor.h"
#include "raw_file.h"

// SoundFormat values of the format byte.
enum SoundFormatCode : BYTE {
    kSoundPcmNative = 0,
    kSoundAdpcm = 1,
    kSoundMp3 = 2,
    kSoundPcmLittle = 3,
    kSoundNelly16k = 4,
    kSoundNelly8k = 5,
    kSoundNelly = 6,
    kSoundAlaw = 7,
    kSoundMulaw = 8,
    kSoundSpeex = 11,
};

// What the format byte of a DefineSound, or the stream byte of a
// SoundStreamHead, says about the sound: SoundFormat (4 bits), SoundRate
// (2 bits: 5512, 11025, 22050 or 44100 Hz), SoundSize (8 or 16 bits) and
// SoundType (mono or stereo).
struct SSoundFormat {
    BYTE nFormat;
    DWORD nRate;
    BYTE nBits;
    BYTE nChannels;
};
SSoundFormat ParseSoundFormat(BYTE formatByte);

// SoundStreamHead (18) or SoundStreamHead2 (45).
struct SStreamHead {
    SSoundFormat format;
    WORD nSamplesPerBlock;  // StreamSoundSampleCount; 0 when the head is cut short
    DWORD nOffset;          // where the tag's body lies in the file
};

// The little-endian numbers of SWF's fields, from their bytes.
inline WORD LittleWord(const BYTE* bytes)
{
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

inline DWORD LittleDword(const BYTE* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
}

// Bytes before the MP3 frames of a stream block (SampleCount and
// SeekSamples) and of an MP3 DefineSound after its first 7 bytes
// (SeekSamples).
constexpr DWORD kStreamBlockLead = 4;
constexpr DWORD kSoundSeekSamples = 2;

// The format of the blocks that follow a stream's latest head; blocks
// before any head (head null) are taken for MP3, as the window takes them,
// of a rate and channels their frames say.
inline SSoundFormat StreamBlockFormat(const SStreamHead* head)
{
    if (head != nullptr)
        return head->format;
    SSoundFormat format = {};
    format.nFormat = kSoundMp3;
    return format;
}

// The bytes of a stream block of length bytes before its sound: the lead of
// MP3, as much of it as the block holds.
inline DWORD StreamBlockLead(const SSoundFormat& format, DWORD length)
{
    return format.nFormat == kSoundMp3 ? (length < kStreamBlockLead ? length : kStreamBlockLead) : 0;
}

// The sample frames that an MP3 DefineSound's SeekSamples (SI16, the
// encoder's delay) drops at its start; a negative count drops nothing.
inline DWORD SeekSamplesToSkip(const BYTE (&seek)[kSoundSeekSamples])
{
    const short samples = static_cast<short>(LittleWord(seek));
    return samples > 0 ? static_cast<DWORD>(samples) : 0;
}

// The first 7 bytes of a DefineSound (14): SoundId, the format byte and
// SoundSampleCount. bComplete is false when the body is shorter than that;
// the fields that were not there are zero.
struct SDefineSound {
    bool bComplete;
    WORD nId;
    SSoundFormat format;
    DWORD nSampleCount;
};

// The body of one tag, read forward from the walk's cursor and never past
// the tag's declared length. The file may end before that length: reads then
// give fewer bytes. What the visitor leaves unread is skipped by the walk.
class CTagBody {
public:
    CTagBody(CFileCursor& cursor, DWORD length, CTagBody* parent = nullptr);
    CTagBody(const CTagBody&) = delete;
    CTagBody& operator=(const CTagBody&) = delete;

    // Bytes of the declared length not yet consumed.
    DWORD Left() const { return m_nLeft; }
    // Where in the file the body's next byte lies.
    DWORD Offset() const { return m_cursor.Offset(); }
    // Points data at the next bytes of the body, at most limit of them, and
    // answers how many; 0 at the end of the body or of the file.
    DWORD Peek(const BYTE** data, DWORD limit);
    void Advance(DWORD count);
    // Copies up to count bytes; fewer at the end of the body or the file.
    DWORD Read(BYTE* buffer, DWORD count);
    void Skip(DWORD count);
    // Hands the rest of the body to use(data, count) piece by piece, as far
    // as it goes; false as soon as use answers false.
    template <class Use>
    bool Drain(Use use)
    {
        const BYTE* data;
        while (DWORD n = Peek(&data, Left())) {
            if (!use(data, n))
                return false;
            Advance(n);
        }
        return true;
    }

private:
    void Consume(DWORD count);

    CFileCursor& m_cursor;
    CTagBody* m_pParent;  // the sprite whose length this body lies within
    DWORD m_nLeft;
};

// Character id of the sprite a tag lies in; kTopLevel for the movie's own.
constexpr DWORD kTopLevel = 0xFFFFFFFF;

// The walk's client. Every handler answers false to stop the walk (a failed
// write, for instance), true to go on. Bodies left partly read are skipped.
class ITagVisitor {
public:
    virtual ~ITagVisitor() = default;
    // ShowFrame (1) of the top level.
    virtual bool OnShowFrame() { return true; }
    // A SoundStreamHead or SoundStreamHead2 with at least its two format
    // bytes; shorter ones are not reported.
    virtual bool OnStreamHead(DWORD /*sprite*/, const SStreamHead&) { return true; }
    // A SoundStreamBlock (19): the whole body, SampleCount included.
    virtual bool OnStreamBlock(DWORD /*sprite*/, CTagBody&) { return true; }
    // A DefineSound (14) of the top level; data stands after the first 7
    // bytes (for MP3 sound, on SeekSamples).
    virtual bool OnDefineSound(const SDefineSound&, CTagBody& /*data*/) { return true; }
    // With sprites asked for: before and after the nested tags of a
    // DefineSprite (39).
    virtual bool OnSpriteStart(WORD) { return true; }
    virtual bool OnSpriteEnd(WORD) { return true; }
    // With exports asked for: one entry of ExportAssets (56) or SymbolClass
    // (76), the name as the movie stores it (no terminator; a name longer
    // than kMaxExportName bytes is cut there).
    virtual bool OnExport(WORD, const BYTE*, DWORD) { return true; }
    // A SymbolClass entry, which is an export unless the visitor tells the
    // two apart: the class that id (0: the main timeline) is an instance of.
    virtual bool OnSymbolClass(WORD id, const BYTE* name, DWORD length) { return OnExport(id, name, length); }
    // With the timeline asked for: the tags that say what a timeline shows
    // and starts, at the top level and inside sprites (ShowFrame there too):
    // PlaceObject, PlaceObject2, PlaceObject3, RemoveObject, RemoveObject2,
    // StartSound, StartSound2, DefineButtonSound, FrameLabel, DoAction,
    // DoInitAction and DoABC, by their codes; FileAttributes, which says
    // which machine runs the movie's scripts; and DefineButton and
    // DefineButton2, for the scripts a button runs.
    virtual bool OnTimelineTag(DWORD /*sprite*/, DWORD /*code*/, CTagBody&) { return true; }
};

constexpr DWORD kMaxExportName = 1024;

enum TagWalkOptions : DWORD {
    kWalkTopLevel = 0,
    kWalkSprites = 1,  // visit the tags inside each DefineSprite
    kWalkExports = 2,  // report ExportAssets and SymbolClass entries
    kWalkTimeline = 4,  // report the timeline's tags (OnTimelineTag)
};

// Codes of the tags OnTimelineTag reports.
enum TimelineTagCode : DWORD {
    kTagPlaceObject = 4,
    kTagRemoveObject = 5,
    kTagDefineButton = 7,
    kTagDoAction = 12,
    kTagStartSound = 15,
    kTagDefineButtonSound = 17,
    kTagPlaceObject2 = 26,
    kTagRemoveObject2 = 28,
    kTagDefineButton2 = 34,
    kTagFrameLabel = 43,
    kTagDoInitAction = 59,
    kTagFileAttributes = 69,
    kTagPlaceObject3 = 70,
    kTagDoAbc = 72,
    kTagDoAbc2 = 82,
    kTagStartSound2 = 89,
};

// Walks the tags from tagOffset to the end of the file: the walk does not
// stop at End and ends only where no whole tag header is left. Inside a
// sprite it stops at the sprite's End or its declared length. FALSE when the
// visitor stopped it or the file cannot be read at tagOffset.
BOOL WalkTags(CRawFile& file, DWORD tagOffset, ITagVisitor& visitor, DWORD options = kWalkTopLevel);
