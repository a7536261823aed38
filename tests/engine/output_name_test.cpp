// Output names: the folder text, the file name less its last four bytes
// (whatever they are), ".mp3".
#include <gtest/gtest.h>

#include "output_name.h"

TEST(OutputFileName, DropsExactlyTheLastFourBytesOfTheName)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"C:/out/", "song.swf", "C:/out/song.mp3"},
        {"C:/out/", "movie.fla.swf", "C:/out/movie.fla.mp3"},
        {"C:/out/", "a.sw", "C:/out/.mp3"},
        {"C:/out/", "", "C:/out/.mp3"},
        {"D:/", "clip.SWF", "D:/clip.mp3"},
        {"/音乐 Музыка/", "歌曲.swf", "/音乐 Музыка/歌曲.mp3"},
        {"o/", "café.swf", "o/café.mp3"},
        // Four bytes off the end would split a character: it goes whole.
        {"o/", "歌曲", "o/.mp3"},         // 6 bytes: 2 left, inside 歌
        {"o/", "ab歌曲", "o/ab.mp3"},     // 8 bytes: 4 left, inside 歌
        {"o/", "abcé.s", "o/abc.mp3"},    // 7 bytes: 3 left, inside é
        {"o/", "x\xe9.swf", "o/x\xe9.mp3"},  // not UTF-8: cut by bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputFileName(c.folder, c.name), c.expected) << c.name;
}
