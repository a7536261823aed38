// Decoders we did not write, run on a file the engine wrote: ffmpeg and
// mpg123, on Linux. The Windows build under Wine has neither.
#pragma once

#include <string>
#include <vector>

bool HasExternalDecoders();
// Interleaved 16-bit samples of the file, at the rate and channels asked.
bool DecodeWithFfmpeg(const std::string& path, unsigned rate, int channels, std::vector<short>* samples);
// Interleaved 16-bit samples at the file's own rate and channels.
bool DecodeWithMpg123(const std::string& path, std::vector<short>* samples);
