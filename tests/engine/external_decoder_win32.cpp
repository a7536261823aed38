// Under Wine the decoders of the Linux machine are out of reach; the Windows
// programs' files are checked with them by the console converter's tests.
#include "external_decoder.h"

bool HasExternalDecoders()
{
    return false;
}

bool DecodeWithFfmpeg(const std::string&, unsigned, int, std::vector<short>*)
{
    return false;
}

bool DecodeWithMpg123(const std::string&, std::vector<short>*)
{
    return false;
}
