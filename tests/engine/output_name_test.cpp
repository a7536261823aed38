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
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputFileName(c.folder, c.name), c.expected) << c.name;
}
