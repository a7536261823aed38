// The decoders' raw output read through a pipe.
#include "external_decoder.h"

#include <cstdio>
#include <cstdlib>

namespace {

// True only when the command ends with status 0; samples read before a failure stay in the vector.
bool Run(const std::string& command, std::vector<short>* samples)
{
    samples->clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    short buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, sizeof(short), 4096, pipe)) > 0)
        samples->insert(samples->end(), buffer, buffer + n);
    // pclose waits for the command and gives its status, so a decoder that stops with an error
    // fails even after writing samples.
    return pclose(pipe) == 0;
}

}  // namespace

bool HasExternalDecoders()
{
    // Both must be found: the shell's && gives 0 only then.
    return std::system("command -v ffmpeg >/dev/null && command -v mpg123 >/dev/null") == 0;
}

bool DecodeWithFfmpeg(const std::string& path, unsigned rate, int channels, std::vector<short>* samples)
{
    return Run("ffmpeg -hide_banner -loglevel error -i '" + path + "' -f s16le -ar " + std::to_string(rate) +
                   " -ac " + std::to_string(channels) + " -",
               samples);
}

bool DecodeWithMpg123(const std::string& path, std::vector<short>* samples)
{
    return Run("mpg123 -q -s '" + path + "' 2>/dev/null", samples);
}
