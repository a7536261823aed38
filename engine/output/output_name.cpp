// Names are UTF-8 on Linux and in the window (its manifest asks for UTF-8);
// a cut that would leave part of a UTF-8 character takes the whole of it.
#include "output_name.h"

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes of the UTF-8 sequence that this byte starts; 0 for a byte that
// starts none.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if (!IsContinuation(static_cast<unsigned char>(text[i + k])))
                return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string OutputFileName(const std::string& folderText, const std::string& fileName)
{
    std::string stem = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    // Names in another code page are cut by bytes, as they always were.
    if (IsUtf8(fileName)) {
        size_t end = stem.size();
        while (end > 0 && IsContinuation(static_cast<unsigned char>(stem[end - 1])))
            --end;
        // end now stands after a character's first byte, or at 0.
        if (end > 0 && end - 1 + SequenceLength(static_cast<unsigned char>(stem[end - 1])) > stem.size())
            stem.resize(end - 1);
    }
    return folderText + stem + ".mp3";
}
