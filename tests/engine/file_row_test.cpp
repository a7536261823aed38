// The file-list row texts of a reader's header facts.
#include "file_row.h"
#include "swf.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct RowCase {
    const char* name;
    // Left, top, right, bottom in twentieths of a pixel: {0, 0, 11000, 8000} gives 550*400. The
    // slowest-rate case spans 2147483647, the most a signed 32-bit difference can hold.
    RECT rect;
    float rate;
    WORD frames;
    const char* dimension;
    // Frames divided by rate, cut to whole seconds, then minutes:seconds without padding: 845 / 13
    // is 65 seconds, so "1:5". A negative rate puts the sign on both parts: 130 / -2 is -65, so
    // "-1:-5".
    const char* length;
    // Six significant digits at most, so 29.96875 becomes 29.9688.
    const char* rateText;
};

TEST(FileRowTest, FormatsTheEightTexts)
{
    const RowCase cases[] = {
        {"550x400 at 12", {0, 0, 11000, 8000}, 12.0f, 250, "550*400", "0:20", "12Hz"},
        {"half pixels truncate", {0, 0, 990, 400}, 3.0f, 250, "49*20", "1:23", "3Hz"},
        {"negative width truncates toward zero", {25, 0, 0, 400}, 13.0f, 845, "-1*20", "1:5", "13Hz"},
        {"fractional rate", {0, 0, 0, 0}, 29.96875f, 65535, "0*0", "36:26", "29.9688Hz"},
        {"slowest rate", {-1073741824, -1073741824, 1073741823, 1073741823}, 1.0f / 256, 65535, "107374182*107374182",
         "279616:0", "0.00390625Hz"},
        {"rate 0 has no length", {0, 0, 20, 20}, 0.0f, 10, "1*1", "0:0", "0Hz"},
        {"nothing at rate 0", {0, 0, 0, 0}, 0.0f, 0, "0*0", "0:0", "0Hz"},
        {"infinite rate", {0, 0, 0, 0}, std::numeric_limits<float>::infinity(), 10, "0*0", "0:0", "infHz"},
        {"negative rate", {0, 0, 0, 0}, -2.0f, 130, "0*0", "-1:-5", "-2Hz"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSwf swf;
        // The version byte; 200 would come out negative if read as a signed char.
        swf.m_header[3] = 200;
        swf.m_rcFrame = c.rect;
        swf.m_fFrameRate = c.rate;
        swf.m_nFrameCount = c.frames;
        const std::vector<std::string> row = FormatFileRow(7, "a.swf", swf, "C:\\m\\a.swf");
        const std::vector<std::string> expected = {
            "7", "a.swf", "200", c.dimension, c.length, c.rateText, std::to_string(c.frames), "C:\\m\\a.swf"};
        EXPECT_EQ(row, expected);
    }
}

}  // namespace
