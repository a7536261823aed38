// The file list's row texts, from the header facts of a reader.
#include "file_row.h"

#include "swf.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

std::string Format(const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Whole seconds of play, truncated toward zero; 0 when the length has no
// value as an int (a frame rate of 0 gives an infinite one).
int PlaySeconds(WORD frameCount, float frameRate)
{
    const float seconds = static_cast<float>(frameCount) / frameRate;
    if (!std::isfinite(seconds) || seconds >= 2147483648.0f || seconds <= -2147483649.0f)
        return 0;
    return static_cast<int>(seconds);
}

}  // namespace

std::vector<std::string> FormatFileRow(int rowNo, const char* name, const CSwf& swf, const char* path)
{
    std::vector<std::string> row(kColumnCount);
    row[kColNo] = Format("%d", rowNo);
    row[kColFile] = name != nullptr ? name : "";
    row[kColVer] = Format("%u", static_cast<unsigned>(swf.m_header[3]));
    // 20 twips make a pixel; the division truncates toward zero. Any two
    // edges differ by less than 2^32 twips, so the pixels fit an int.
    const int width = static_cast<int>((static_cast<long long>(swf.m_rcFrame.right) - swf.m_rcFrame.left) / 20);
    const int height = static_cast<int>((static_cast<long long>(swf.m_rcFrame.bottom) - swf.m_rcFrame.top) / 20);
    row[kColDimension] = Format("%d*%d", width, height);
    const int seconds = PlaySeconds(swf.m_nFrameCount, swf.m_fFrameRate);
    row[kColLength] = Format("%d:%d", seconds / 60, seconds % 60);
    row[kColRate] = Format("%gHz", static_cast<double>(swf.m_fFrameRate));
    row[kColFrames] = Format("%d", static_cast<int>(swf.m_nFrameCount));
    row[kColPath] = path != nullptr ? path : "";
    return row;
}
