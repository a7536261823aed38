// The reader: header facts, compressed movies and their temporary copy, and
// every way a file can fail to be a movie.
#include "scratch.h"
#include "swf.h"
#include "swf_unlzma.h"
#include "temp_folder.h"

#include <algorithm>
#include <thread>
#include <zlib.h>

namespace {

// Builds movies in memory, writes them to a scratch folder and checks what CSwf makes of them: the
// decoded header, the temporary plain copy of a compressed movie and the result for input that
// fails. ReadSwf comes first and returns 2 for success or 0 for failure; the facts, the copy and
// the sound from ParseSoundData2Mp3 are checked after it. The current directory is shared state,
// as copies and outputs go there by relative name, so several tests put the reader in an inner
// scope, whose end deletes the copy before they look for leftovers.
struct HeaderCase {
    const char* name;
    Bytes rect;
    Bytes rate;
    RECT expected;
    float rate_value;
    // Where the tags start: 8 fixed bytes, the RECT, 2 bytes of rate and 2 of frame count. A RECT
    // of 9 bytes gives 21, one of 1 byte 13 and one of 17 bytes 29.
    int tagOffset;
};

class ReaderTest : public ScratchTest {
protected:
    // Files the reader may have left behind: anything not put there by the test.
    std::vector<std::string> TempCopies() const
    {
        std::vector<std::string> copies;
        // A copy is known by its name beginning with "tmp", so a test that counts copies must not
        // use such a name for its own files unless it counts them in.
        for (const std::string& name : Files())
            if (name.rfind("tmp", 0) == 0)
                copies.push_back(name);
        return copies;
    }

    // The state of a reader that took no facts. The path is not checked, because a failed ReadSwf
    // still keeps it.
    void ExpectFresh(const CSwf& swf)
    {
        for (BYTE b : swf.m_header)
            EXPECT_EQ(b, 0);
        EXPECT_EQ(swf.m_rcFrame.left, 0);
        EXPECT_EQ(swf.m_rcFrame.top, 0);
        EXPECT_EQ(swf.m_rcFrame.right, 0);
        EXPECT_EQ(swf.m_rcFrame.bottom, 0);
        EXPECT_EQ(swf.m_fFrameRate, 0.0f);
        EXPECT_EQ(swf.m_nFrameCount, 0);
        EXPECT_EQ(swf.m_nTagOffset, 0);
        EXPECT_EQ(swf.m_file.m_hFile, INVALID_HANDLE_VALUE);
    }
};

void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(ReaderTest, DecodesHeaderFactsOfPlainAndCompressedMovies)
{
    // The RECT is 5 bits of width and four signed fields of that width, in the order xmin, xmax,
    // ymin, ymax, while the expected RECT lists left, top, right, bottom. In the first case 0x78
    // starts with 01111, so each field has 15 bits: 5 + 60 = 65 bits fill 9 bytes, and the second
    // field is 11000. The rate has its fraction in the first byte: 80 1D is 29 + 128/256 = 29.5.
    // In the widest case the top lies above the bottom value and is kept unsorted.
    const HeaderCase cases[] = {
        {"stage 550x400", Hex("78 00 05 5F 00 00 0F A0 00"), Hex("00 18"), {0, 0, 11000, 8000}, 24.0f, 21},
        {"nbits 0", Hex("00"), Hex("00 0C"), {0, 0, 0, 0}, 12.0f, 13},
        // Nbits 31: the lowest bit of Ymax is the top bit of the 17th byte.
        {"nbits 31", Hex("F8 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80"), Hex("80 1D"), {0, 0, 0, 1}, 29.5f, 29},
        {"negative xmin", Rect(7, -20, 40, -1, 20), Hex("00 00"), {-20, -1, 40, 20}, 0.0f, 17},
        {"widest edges", Rect(31, -1073741824, 1073741823, 1, -1), Hex("FF FF"), {-1073741824, 1, 1073741823, -1},
         255.99609375f, 29},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        MovieHeader header;
        header.version = 9;
        header.rect = c.rect;
        header.rate = c.rate;
        // Two different bytes, so that a swapped byte order would show as 0x3412.
        header.frameCount = 0x1234;
        const Bytes plain = PlainMovie(header, Tag(kEnd, {}));
        for (const Bytes& movie : {plain, Compress(plain), CompressLzma(plain)}) {
            CSwf swf;
            ASSERT_EQ(swf.ReadSwf(Put("movie.swf", movie).c_str()), 2);
            // Even for a compressed movie the header kept is the plain one, with the signature of
            // an uncompressed file.
            EXPECT_EQ(Bytes(swf.m_header, swf.m_header + 8), Bytes(plain.begin(), plain.begin() + 8));
            EXPECT_EQ(swf.GetSwfVersion(), 9);
            ExpectRect(swf.m_rcFrame, c.expected);
            // Exact comparison is right here: a rate is a 16-bit number divided by 256, which a
            // float holds without rounding.
            EXPECT_EQ(swf.m_fFrameRate, c.rate_value);
            EXPECT_EQ(swf.m_nFrameCount, 0x1234);
            EXPECT_EQ(swf.m_nTagOffset, c.tagOffset);
        }
    }
}

TEST_F(ReaderTest, PlainMovieIsReadInPlace)
{
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("plain.swf", PlainMovie({}, Tag(kEnd, {}))).c_str()), 2);
    EXPECT_EQ(swf.CheckCompress(), 0);
    EXPECT_TRUE(TempCopies().empty());
}

// Both kinds of compression must leave the same plain copy, which exists as long as the reader
// does; the source file itself stays as it was.
TEST_F(ReaderTest, CompressedMovieGetsTemporaryPlainCopyUntilDestroyed)
{
    MovieHeader header;
    header.version = 10;
    const Bytes plain = PlainMovie(header, Concat({Tag(kSoundStreamBlock, StreamBlock(Text("mp3"))), Tag(kEnd, {})}));
    for (const Bytes& packed : {Compress(plain), CompressLzma(plain)}) {
        SCOPED_TRACE(packed[0]);
        const std::string path = Put("packed.swf", packed);
        {
            CSwf swf;
            ASSERT_EQ(swf.ReadSwf(path.c_str()), 2);
            ASSERT_EQ(TempCopies(), std::vector<std::string>{"tmp.swf"});
            // The copy is the plain movie, byte for byte, Version and FileLength included.
            EXPECT_EQ(Slurp((m_dir / "tmp.swf").string()), plain);
            // The reader now works on its plain copy, so it no longer reports a compressed movie.
            EXPECT_EQ(swf.CheckCompress(), 0);
        }
        EXPECT_TRUE(TempCopies().empty());
        EXPECT_EQ(Slurp(path), packed);
    }
}

TEST_F(ReaderTest, ExistingTmpSwfIsNeverTouched)
{
    const Bytes theirs = Text("not ours");
    Put("tmp.swf", theirs);
    const std::string path = Put("packed.swf", Compress(PlainMovie({}, Tag(kEnd, {}))));
    {
        CSwf swf;
        ASSERT_EQ(swf.ReadSwf(path.c_str()), 2);
        // Theirs and the reader's own, which had to take another name.
        EXPECT_EQ(TempCopies().size(), 2u);
        EXPECT_EQ(Slurp("tmp.swf"), theirs);
    }
    EXPECT_EQ(TempCopies(), std::vector<std::string>{"tmp.swf"});
    EXPECT_EQ(Slurp("tmp.swf"), theirs);
}

TEST_F(ReaderTest, CopyGoesToTheTempFolderWhenNoNameIsFreeHere)
{
    fs::create_directory("temp");
    const TempFolderOverride temp((m_dir / "temp").string());
    Put("tmp.swf", Text("taken"));
    // With tmp.swf and tmp1.swf to tmp99.swf all 100 names are taken here, so the copy goes to the
    // temp folder, where tmp.swf is still free.
    for (int i = 1; i < 100; ++i)
        Put("tmp" + std::to_string(i) + ".swf", Text("taken"));
    const std::string path = Put("packed.swf", Compress(PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Text("s"))))));
    {
        CSwf swf;
        ASSERT_EQ(swf.ReadSwf(path.c_str()), 2);
        EXPECT_TRUE(Exists((m_dir / "temp" / "tmp.swf").string()));
        EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 1);
    }
    EXPECT_TRUE(fs::is_empty(m_dir / "temp"));
    EXPECT_EQ(TempCopies().size(), 100u);
    for (const std::string& name : TempCopies())
        EXPECT_EQ(Slurp(name), Text("taken"));
}

// Each read replaces the facts and the copy of the one before. The three movies differ in version
// and frame count, so a value left over from an earlier read would show.
TEST_F(ReaderTest, OneReaderReadsMoviesInARowWithAtMostOneCopy)
{
    MovieHeader a, b, c;
    a.version = 5;
    a.frameCount = 10;
    b.version = 7;
    b.frameCount = 20;
    b.rect = Hex("00");
    c.version = 8;
    c.frameCount = 30;
    c.rate = Hex("80 1D");
    const std::string paths[] = {Put("a.swf", PlainMovie(a, {})), Put("b.swf", Compress(PlainMovie(b, {}))),
                                 Put("c.swf", Compress(PlainMovie(c, {})))};
    const int versions[] = {5, 7, 8};
    const int frames[] = {10, 20, 30};
    CSwf swf;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(swf.ReadSwf(paths[i].c_str()), 2);
        EXPECT_EQ(swf.GetSwfVersion(), versions[i]);
        EXPECT_EQ(swf.m_nFrameCount, frames[i]);
        // The plain movie needs no copy; each compressed one replaces the last.
        EXPECT_EQ(TempCopies().size(), i == 0 ? 0u : 1u);
    }
    EXPECT_EQ(swf.m_fFrameRate, 29.5f);
    // Going back to the plain movie deletes the last compressed movie's copy, although the reader
    // lives on.
    ASSERT_EQ(swf.ReadSwf(paths[0].c_str()), 2);
    EXPECT_TRUE(TempCopies().empty());
}

// Readers in two threads share the current directory: each creates its own
// copy under a free name and deletes only that one.
TEST_F(ReaderTest, ReadersInTwoThreadsKeepToTheirOwnCopies)
{
    MovieHeader a, b;
    a.frameCount = 111;
    b.frameCount = 222;
    // Different letters, lengths and frame counts, so that a thread reading the other's copy would
    // notice.
    const Bytes sound[] = {Repeat('a', 3000), Repeat('b', 5000)};
    const std::string paths[] = {
        Put("a.swf", Compress(PlainMovie(a, Tag(kSoundStreamBlock, StreamBlock(sound[0]))))),
        Put("b.swf", Compress(PlainMovie(b, Tag(kSoundStreamBlock, StreamBlock(sound[1]))))),
    };
    const int frames[] = {111, 222};
    // Each thread writes its own element and the test reads both after the joins, so no lock is
    // needed.
    bool ok[2] = {true, true};
    auto work = [&](int who) {
        const std::string output = "out" + std::to_string(who) + ".mp3";
        for (int i = 0; i < 40; ++i) {
            // A new reader in each round takes and frees a name 40 times per thread, which gives
            // the two many chances to meet on the same name.
            CSwf swf;
            // Once false, the flag stays false, and the && skips the remaining rounds' reads.
            ok[who] = ok[who] && swf.ReadSwf(paths[who].c_str()) == 2 && swf.m_nFrameCount == frames[who] &&
                      swf.ParseSoundData2Mp3(output.c_str()) == 1 && Slurp(output) == sound[who];
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
    EXPECT_TRUE(TempCopies().empty());
}

TEST_F(ReaderTest, BodyInflatingFarBeyondTenTimesItsSizeIsRead)
{
    // About 1000:1, where a buffer of ten times the file would overflow.
    const Bytes plain = PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Repeat(0, 2 << 20))));
    const Bytes packed = Compress(plain);
    // Guards the test itself: 2 MiB of zeros must really have packed to less than a hundredth, or
    // the case would prove nothing.
    ASSERT_GT(plain.size(), 100 * packed.size());
    CSwf swf;
    ASSERT_EQ(swf.ReadSwf(Put("bomb.swf", packed).c_str()), 2);
    ASSERT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 1);
    EXPECT_EQ(Slurp("out.mp3"), Repeat(0, 2 << 20));
}

// Overwrites bytes 4 to 7, FileLength, lowest byte first: 1 becomes 01 00 00 00. The field lies
// outside the compressed body, so it can be set on a packed movie too without repacking.
Bytes WithFileLength(Bytes movie, std::uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        movie[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return movie;
}

// LZMA data ends at its end marker or after FileLength's bytes, whichever
// comes first; without either it is cut short.
TEST_F(ReaderTest, LzmaBodyEndsAtItsEndMarkerOrAtFileLength)
{
    const Bytes sound = Repeat('s', 3000);
    const Bytes plain = PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(sound)));
    const auto length = static_cast<std::uint32_t>(plain.size());
    LzmaOptions noMarker;
    noMarker.endMarker = false;
    // Flash's writers claim 8 MiB or more for any movie; the decoder needs
    // no more than the movie's length.
    LzmaOptions bigClaim;
    bigClaim.propertiesDictionary = 0xFFFFFFFF;
    // What the reader should produce when FileLength is 2 too small: the first length - 2 bytes,
    // with that smaller FileLength in the header.
    const Bytes shorter = WithFileLength(Bytes(plain.begin(), plain.end() - 2), length - 2);
    // With an end marker a wrong FileLength does no harm, and the copy keeps the wrong number as
    // it was found. Without a marker FileLength has to end the data: 1000 too many asks for bytes
    // that are not there, and 0 gives no usable end, so both fail.
    const struct {
        const char* name;
        Bytes movie;
        Bytes copy;  // empty: the movie is not read
    } cases[] = {
        {"end marker", CompressLzma(plain), plain},
        {"no end marker", CompressLzma(plain, noMarker), plain},
        {"end marker, FileLength too large", WithFileLength(CompressLzma(plain), 0xFFFFFFFF),
         WithFileLength(plain, 0xFFFFFFFF)},
        {"end marker, FileLength shorter than a header", WithFileLength(CompressLzma(plain), 1),
         WithFileLength(plain, 1)},
        {"no end marker, FileLength too large", WithFileLength(CompressLzma(plain, noMarker), length + 1000), {}},
        {"no end marker, FileLength 0", WithFileLength(CompressLzma(plain, noMarker), 0), {}},
        {"FileLength shorter than the data", WithFileLength(CompressLzma(plain, noMarker), length - 2), shorter},
        {"dictionary of 4 GiB claimed", CompressLzma(plain, bigClaim), plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CSwf swf;
            ASSERT_EQ(swf.ReadSwf(Put("movie.swf", c.movie).c_str()), c.copy.empty() ? 0 : 2);
            if (!c.copy.empty()) {
                EXPECT_EQ(Slurp("tmp.swf"), c.copy);
                // A last block that is cut short still counts as sound and is written as far as it
                // goes.
                EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 1);
                // The sound block is the movie's last tag.
                const std::size_t missing = plain.size() - c.copy.size();
                EXPECT_EQ(Slurp("out.mp3"), Bytes(sound.begin(), sound.end() - missing));
                // Removed so that an output left from this case cannot pass for the next one's.
                fs::remove("out.mp3");
            }
        }
        EXPECT_TRUE(TempCopies().empty());
    }
}

TEST_F(ReaderTest, FilesThatAreNoMovieFailWithFactsZeroAndNoCopyLeft)
{
    const Bytes plain = PlainMovie({}, Tag(kEnd, {}));
    Bytes packed = Compress(plain);
    Bytes badChecksum = packed;
    // The end of a zlib stream is its checksum, so this flips a bit there and leaves the
    // compressed data whole.
    badChecksum.back() ^= 1;
    const Bytes lzma = CompressLzma(plain);
    Bytes badProperties = lzma;
    // Byte 12 comes after the 8 header bytes and the 4 of the compressed length. It packs (pb * 5
    // + lp) * 9 + lc, whose highest valid value is 224, from pb 4, lp 4 and lc 8.
    badProperties[12] = 225;  // pb would be 5
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"neither F nor C", Concat({Text("XWS"), Bytes(plain.begin() + 3, plain.end())})},
        {"LZMA, shorter than its header", Bytes(lzma.begin(), lzma.begin() + 16)},
        {"LZMA, properties that are no LZMA's", badProperties},
        {"LZMA, data that is no LZMA's", Concat({Bytes(lzma.begin(), lzma.begin() + 17), Repeat(0xFF, 40)})},
        {"compressed, shorter than its header", Text("CWS\x06")},
        {"compressed, body not zlib", Concat({Text("CWS"), Hex("06 20 00 00 00"), Repeat(0x55, 40)})},
        {"compressed, stream cut short", Bytes(packed.begin(), packed.end() - 5)},
        {"compressed, bad checksum", badChecksum},
        {"plain, header only", Bytes(plain.begin(), plain.begin() + 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSwf swf;
        EXPECT_EQ(swf.ReadSwf(Put("bad.swf", c.bytes).c_str()), 0);
        // Only the plain file cut after its header keeps facts, here the version; a compressed
        // movie that fails gives none, though its first 8 bytes could be read. The size is tested
        // first because the empty case has no byte 0.
        if (c.bytes.size() >= 8 && c.bytes[0] == 'F') {
            EXPECT_EQ(swf.GetSwfVersion(), 6);  // the whole 8-byte header was read
        } else {
            ExpectFresh(swf);
        }
        EXPECT_EQ(swf.m_file.m_hFile, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(TempCopies().empty());
        // After a failed read there is nothing to parse: the result is 0 and no output file is
        // made.
        EXPECT_EQ(swf.ParseSoundData2Mp3("out.mp3"), 0);
        EXPECT_FALSE(Exists("out.mp3"));
    }
}

TEST_F(ReaderTest, DeCompressSwfResults)
{
    const Bytes plain = PlainMovie({}, Tag(kEnd, {}));
    const Bytes packed = Compress(plain);
    const Bytes lzma = CompressLzma(plain);
    // A movie longer than the cap whose dictionary would be as long.
    LzmaOptions hugeDictionary;
    hugeDictionary.propertiesDictionary = 0xFFFFFFFF;
    Bytes huge = PlainMovie({}, Tag(kEnd, {}));
    // The highest byte of FileLength: 0x7F here adds 0x7F000000, about 2.1 billion bytes, to the
    // length claimed.
    huge[7] = 0x7F;  // FileLength 2 GiB
    // The result depends on how far the work gets: -1 for a source of fewer than 8 bytes, zlib's
    // own codes for a zlib body and the kUnlzma codes for LZMA. A movie that is already plain
    // counts as success with nothing written.
    const struct {
        const char* name;
        Bytes bytes;
        int result;
        Bytes written;
    } cases[] = {
        {"compressed", packed, Z_OK, plain},
        {"already plain", plain, Z_OK, {}},
        {"shorter than 8 bytes", Text("CWS\x06\x01"), -1, {}},
        {"cut short", Bytes(packed.begin(), packed.end() - 1), Z_DATA_ERROR, {}},
        {"not zlib", Concat({Text("CWS"), Hex("06 20 00 00 00"), Repeat(0x55, 40)}), Z_DATA_ERROR, {}},
        {"LZMA", CompressLzma(plain), kUnlzmaOk, plain},
        {"LZMA, shorter than its header", Bytes(lzma.begin(), lzma.begin() + 16), kUnlzmaDataError, {}},
        {"LZMA, cut short", Bytes(lzma.begin(), lzma.begin() + 20), kUnlzmaDataError, {}},
        {"LZMA, dictionary above the cap", CompressLzma(huge, hugeDictionary), kUnlzmaMemError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSwf swf;
        EXPECT_EQ(swf.DeCompressSwf("dest.swf", Put("src.swf", c.bytes).c_str()), c.result);
        if (c.result == Z_OK) {
            EXPECT_EQ(Slurp("dest.swf"), c.written);
        }
        // The destination must not exist when DeCompressSwf starts, so one left over here would
        // turn the next case's result into -1.
        fs::remove("dest.swf");
    }
    // The destination is created exclusively: an existing file stays as it was.
    Put("dest.swf", Text("keep"));
    CSwf swf;
    EXPECT_EQ(swf.DeCompressSwf("dest.swf", Put("src.swf", packed).c_str()), -1);
    EXPECT_EQ(Slurp("dest.swf"), Text("keep"));
}

TEST_F(ReaderTest, MissingSourceIsNotCreated)
{
    CSwf swf;
    EXPECT_EQ(swf.ReadSwf((m_dir / "missing.swf").string().c_str()), 0);
    EXPECT_FALSE(Exists("missing.swf"));
    // Neither the missing source nor a temporary copy may appear.
    EXPECT_TRUE(Files().empty());
}

TEST_F(ReaderTest, FolderIsNoMovie)
{
    fs::create_directory("folder.swf");
    CSwf swf;
    EXPECT_EQ(swf.ReadSwf("folder.swf"), 0);
}

TEST_F(ReaderTest, LongPathIsKeptWhole)
{
    // 401 bytes, more than MAX_PATH's 260. The read fails as there is no such file, but the path
    // must be stored without being cut.
    const std::string path = "/" + std::string(400, 'p');
    CSwf swf;
    EXPECT_EQ(swf.ReadSwf(path.c_str()), 0);
    EXPECT_EQ(swf.m_szPath, path);
}

// Every prefix of a valid movie: whole fields only are taken as facts, and
// ReadSwf succeeds exactly when the header is complete.
TEST_F(ReaderTest, EveryTruncationOfAPlainHeader)
{
    MovieHeader header;
    header.frameCount = 0x0102;
    const Bytes movie = PlainMovie(header, Tag(kEnd, {}));  // RECT of 9 bytes: tags from 21
    // The last round takes the whole movie. The fields end at 8 for the fixed header, 17 for the
    // RECT, 19 for the rate and 21 for the frame count; at 20 bytes half a frame count is there
    // and it must still read as 0.
    for (std::size_t t = 0; t <= movie.size(); ++t) {
        SCOPED_TRACE("length " + std::to_string(t));
        CSwf swf;
        const int result = swf.ReadSwf(Put("cut.swf", Bytes(movie.begin(), movie.begin() + t)).c_str());
        // 21 bytes are enough: a header with no tag after it is a movie.
        EXPECT_EQ(result, t >= 21 ? 2 : 0);
        EXPECT_EQ(swf.GetSwfVersion(), t >= 8 ? 6 : 0);
        EXPECT_EQ(swf.m_rcFrame.right, t >= 17 ? 11000 : 0);
        EXPECT_EQ(swf.m_fFrameRate, t >= 19 ? 12.0f : 0.0f);
        EXPECT_EQ(swf.m_nFrameCount, t >= 21 ? 0x0102 : 0);
        EXPECT_EQ(swf.m_nTagOffset, t >= 21 ? 21 : 0);
    }
}

TEST_F(ReaderTest, EveryTruncationOfACompressedMovieFailsCleanly)
{
    const Bytes packed = Compress(PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Text("sound")))));
    // Stops before the full length. Even with just the last byte gone the movie is refused,
    // because the checksum is then incomplete.
    for (std::size_t t = 0; t < packed.size(); ++t) {
        SCOPED_TRACE("length " + std::to_string(t));
        CSwf swf;
        EXPECT_EQ(swf.ReadSwf(Put("cut.swf", Bytes(packed.begin(), packed.begin() + t)).c_str()), 0);
        EXPECT_TRUE(TempCopies().empty());
    }
}

// Asked to, a reader takes a zlib movie cut short as what inflates: a start
// of the plain movie, read once it holds the whole header.
TEST_F(ReaderTest, EveryTruncationOfACompressedMovieTakenAsWhatInflates)
{
    const Bytes plain = PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Text("sound"))));
    const Bytes packed = Compress(plain);
    int taken = 0;
    for (std::size_t t = 0; t < packed.size(); ++t) {
        SCOPED_TRACE("length " + std::to_string(t));
        {
            CSwf swf;
            // Has to be set before ReadSwf, which decides there whether to accept the cut body.
            swf.SetTakeCutShort(true);
            if (swf.ReadSwf(Put("cut.swf", Bytes(packed.begin(), packed.begin() + t)).c_str()) == 2) {
                ++taken;
                EXPECT_TRUE(swf.IsCutShort());
                EXPECT_EQ(swf.m_nTagOffset, 21);
                const Bytes read = Slurp("tmp.swf");
                // The copy must be a beginning of the plain movie. Its size is checked first,
                // since std::equal would otherwise run past the end of plain.
                EXPECT_TRUE(read.size() >= 21 && read.size() <= plain.size() &&
                            std::equal(read.begin(), read.end(), plain.begin()));
            } else {
                // A cut movie that could not be read at all is a plain failure and is not marked
                // as cut short.
                EXPECT_FALSE(swf.IsCutShort());
            }
        }
        EXPECT_TRUE(TempCopies().empty());
    }
    // Without this the loop would also pass if each cut were refused.
    EXPECT_GT(taken, 0);
    // The option changes nothing for a complete movie, which must not be marked as cut.
    CSwf whole;
    whole.SetTakeCutShort(true);
    ASSERT_EQ(whole.ReadSwf(Put("whole.swf", packed).c_str()), 2);
    EXPECT_FALSE(whole.IsCutShort());
}

// LZMA has no checksum, and its last bytes may hold no more output: a cut
// movie either fails cleanly or is read whole, never in part. A damaged
// byte may decode to other bytes, but never past the buffers.
TEST_F(ReaderTest, EveryTruncationOfAnLzmaMovieFailsCleanlyOrLosesNothing)
{
    const Bytes plain = PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock(Text("a short sound, a short sound"))));
    LzmaOptions noMarker;
    noMarker.endMarker = false;
    int walked = 0;
    for (const Bytes& packed : {CompressLzma(plain), CompressLzma(plain, noMarker)}) {
        for (std::size_t t = 0; t < packed.size(); ++t) {
            SCOPED_TRACE("length " + std::to_string(t) + " of " + std::to_string(packed.size()));
            {
                CSwf swf;
                // There is no else: a refusal is fine at any length, but a success must give the
                // complete movie.
                if (swf.ReadSwf(Put("cut.swf", Bytes(packed.begin(), packed.begin() + t)).c_str()) == 2) {
                    EXPECT_EQ(Slurp("tmp.swf"), plain);
                }
            }
            EXPECT_TRUE(TempCopies().empty());
        }
        // The first 17 bytes are the header, the compressed length and the LZMA properties; the
        // damage starts at the data behind them.
        for (std::size_t i = 17; i < packed.size(); ++i) {
            Bytes damaged = packed;
            // The XOR mask is not zero, so the byte is sure to change, whatever its value.
            damaged[i] ^= 0x5A;
            SCOPED_TRACE("damaged byte " + std::to_string(i));
            Bytes decoded;
            // Stays -1 when the reader refuses the damaged movie, and such rounds are skipped
            // below.
            int result = -1;
            {
                CSwf swf;
                if (swf.ReadSwf(Put("damaged.swf", damaged).c_str()) == 2) {
                    // Taken while the reader lives, since the copy goes away with it.
                    decoded = Slurp("tmp.swf");
                    result = swf.ParseSoundData2Mp3("out.mp3");
                }
            }
            EXPECT_TRUE(TempCopies().empty());
            if (result < 0)
                continue;
            ++walked;
            // Whatever the damage decodes to is walked like the same bytes
            // read as a plain movie.
            CSwf same;
            // Must succeed, because the copy begins with a plain header and the damaged reader has
            // already accepted the same bytes.
            ASSERT_EQ(same.ReadSwf(Put("decoded.swf", decoded).c_str()), 2);
            EXPECT_EQ(same.ParseSoundData2Mp3("decoded.mp3"), result);
            // A walk may end without an output file; then neither reader may have made one.
            EXPECT_EQ(Exists("out.mp3"), Exists("decoded.mp3"));
            if (Exists("out.mp3")) {
                EXPECT_EQ(Slurp("out.mp3"), Slurp("decoded.mp3"));
            }
            // Both are removed, so that the next damaged byte starts without files from this one.
            fs::remove("out.mp3");
            fs::remove("decoded.mp3");
        }
    }
    // Without a checksum most damage decodes to some movie.
    EXPECT_GT(walked, 0);
}

TEST_F(ReaderTest, AssignmentCopiesFactsButNoFile)
{
    const std::string path = Put("packed.swf", Compress(PlainMovie({}, Tag(kSoundStreamBlock, StreamBlock({1})))));
    CSwf source;
    ASSERT_EQ(source.ReadSwf(path.c_str()), 2);
    {
        CSwf copy;
        copy = source;
        EXPECT_EQ(copy.m_rcFrame.right, 11000);
        EXPECT_EQ(std::string(copy.m_szPath), path);
        // The facts and the path are copied but the open file is not, so the copy has nothing to
        // extract from and returns 0.
        EXPECT_EQ(copy.m_file.m_hFile, INVALID_HANDLE_VALUE);
        EXPECT_EQ(copy.ParseSoundData2Mp3("copy.mp3"), 0);
    }
    // The copy's destruction left the source's temporary copy alone.
    EXPECT_EQ(TempCopies().size(), 1u);
    // The source still has its file open and can be parsed after the other reader is gone.
    EXPECT_EQ(source.ParseSoundData2Mp3("out.mp3"), 1);
}

}  // namespace
