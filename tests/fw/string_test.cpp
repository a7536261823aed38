// CString and CStringList: byte lengths, the multi-byte searches in a
// double-byte code page, Format, and the buffer protocol the Win32 calls use.
#include <gtest/gtest.h>

#include <mbctype.h>

#include "afx.h"
#include "fw_test_ids.h"

// Checks CString and CStringList against results worked out by hand: cuts, searches and
// replacements, formatting, writes into the raw buffer, resource strings and list walking.
// Positions and lengths count bytes, also where a character takes two of them. The tests build
// their own objects and share none, but the double-byte test switches the C runtime's multi-byte
// code page and has to put it back.
TEST(String, CutsAndSearchesByBytes) {
    CString s("C:\\Tools\\conv.exe");
    // 3 bytes for the drive, 5 for Tools, 1 for the separator and 8 for conv.exe; the separators
    // are at 2 and 8.
    EXPECT_EQ(17, s.GetLength());
    EXPECT_EQ("C:\\", s.Left(3));
    EXPECT_EQ(".exe", s.Right(4));
    EXPECT_EQ("Tools", s.Mid(3, 5));
    EXPECT_EQ("conv.exe", s.Mid(9));
    EXPECT_EQ(2, s.Find('\\'));
    // The result counts from the start of the string, not from the start position: 8, not 5.
    EXPECT_EQ(8, s.Find('\\', 3));
    EXPECT_EQ(9, s.Find("conv"));
    EXPECT_EQ(-1, s.Find("swf"));
    EXPECT_EQ(8, s.ReverseFind('\\'));
    EXPECT_EQ(-1, s.ReverseFind('/'));
    // Out-of-range cuts are clamped, as the callers count on.
    EXPECT_EQ("", s.Left(-1));
    EXPECT_EQ(s, s.Left(100));
    EXPECT_EQ("", s.Mid(40));
    EXPECT_EQ(s, s.Right(100));

    CString t = s;
    EXPECT_EQ(2, t.Replace('\\', '/'));
    EXPECT_EQ("C:/Tools/conv.exe", t);
    EXPECT_EQ(1, t.Replace(".exe", ".mp3"));
    EXPECT_EQ("C:/Tools/conv.mp3", t);
    // An empty pattern matches nowhere, so the text stays as it is.
    EXPECT_EQ(0, t.Replace("", "x"));
    EXPECT_EQ(3, t.Replace("o", "0"));
    EXPECT_EQ("C:/T00ls/c0nv.mp3", t);
}

TEST(String, FormatsAndConcatenates) {
    CString s;
    s.Format("%d*%d", 49, 20);
    EXPECT_EQ("49*20", s);
    // %g keeps six significant digits, so 29.96875 becomes 29.9688.
    s.Format("%gHz", 29.96875);
    EXPECT_EQ("29.9688Hz", s);
    s.Format("%d:%d", 1, 5);
    EXPECT_EQ("1:5", s);
    CString long_;
    long_.Format("%s", std::string(1000, 'x').c_str());
    EXPECT_EQ(1000, long_.GetLength());

    CString a("C:/");
    CString b = a + "dir" + '/' + CString("f.mp3");
    EXPECT_EQ("C:/dir/f.mp3", b);
    b += "\\Kelvora.chm";
    EXPECT_EQ("C:/dir/f.mp3\\Kelvora.chm", b);
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_NE(a, b);
}

TEST(String, BufferTakesTheWrittenLength) {
    CString s;
    char* buffer = s.GetBuffer(MAX_PATH);
    DWORD written = ::GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    s.ReleaseBuffer();
    // The returned length leaves out the terminator, as does the length ReleaseBuffer finds by
    // itself.
    EXPECT_EQ(static_cast<int>(written), s.GetLength());
    EXPECT_EQ(".exe", s.Right(4));

    strcpy(s.GetBuffer(10), "abcdef");
    // An explicit length wins over the terminator: six characters were written and three are kept.
    s.ReleaseBuffer(3);
    EXPECT_EQ("abc", s);
}

TEST(String, LoadsStringResources) {
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_GREETING));
    EXPECT_EQ("&About brindlepot...", s);
    // A failed load also clears the greeting loaded before it.
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.IsEmpty());
}

// In code page 936 the second byte of a Chinese character can equal '\\'
// (0x5C); a byte-wise search would cut a path inside the character.
TEST(String, MultiByteSearchesStepOverDoubleByteCharacters) {
    // The code page is shared state of the C runtime, so the old one is kept for the end of the
    // test.
    int previous = _getmbcp();
    if (_setmbcp(936) != 0)
        GTEST_SKIP() << "code page 936 is not available";

    const char path[] = "D:\\\xB1\xED\\\x81\x5C.swf";  // D:\<char>\<char ending in 0x5C>.swf
    CString s(path);
    // Bytes 3 and 4 are one character, 5 is a real separator, and 6 and 7 are the next character;
    // a byte-wise search would answer 7.
    EXPECT_EQ(5, s.ReverseFind('\\'));
    EXPECT_EQ(5, s.Find('\\', 3));
    EXPECT_EQ(-1, s.Find('\\', 6));

    CString slashes(path);
    // Only the separators at 2 and 5 count; a byte-wise replacement would make three and spoil the
    // second character.
    EXPECT_EQ(2, slashes.Replace('\\', '/'));
    EXPECT_EQ(CString("D:/\xB1\xED/\x81\x5C.swf"), slashes);

    CString texts(path);
    EXPECT_EQ(2, texts.Replace("\\", "/"));
    EXPECT_EQ(slashes, texts);

    // Reached even when a check above failed, since EXPECT does not leave the test.
    _setmbcp(previous);
}

TEST(StringList, KeepsOrderAndWalksByPosition) {
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    const char* texts[] = {"1", "a.swf", "8", "12*8"};
    for (const char* text : texts)
        list.AddTail(text);
    EXPECT_EQ(4, list.GetCount());

    std::vector<std::string> walked;
    // GetNext returns the text at pos and moves pos on, to null after the last one, which ends the
    // loop.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        walked.push_back(static_cast<const char*>(list.GetNext(pos)));
    EXPECT_EQ((std::vector<std::string>{"1", "a.swf", "8", "12*8"}), walked);

    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
}
