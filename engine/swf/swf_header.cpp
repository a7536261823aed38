// The FrameSize RECT is a bit field: 5 bits of Nbits, then Xmin, Xmax, Ymin,
// Ymax of Nbits bits each, most significant bit first, two's complement.
#include "swf_header.h"

namespace {

DWORD RectBits(BYTE first)
{
    return first >> 3;
}

class CBitReader {
public:
    explicit CBitReader(const BYTE* bytes) : m_bytes(bytes), m_nBit(5) {}

    LONG Signed(DWORD bits)
    {
        DWORD value = 0;
        for (DWORD i = 0; i < bits; ++i, ++m_nBit) {
            const DWORD bit = (m_bytes[m_nBit / 8] >> (7 - m_nBit % 8)) & 1u;
            value = (value << 1) | bit;
        }
        if (bits > 0 && (value >> (bits - 1)) != 0)
            value |= ~DWORD{0} << (bits - 1);
        return static_cast<LONG>(value);
    }

private:
    const BYTE* m_bytes;
    DWORD m_nBit;  // bits consumed so far, Nbits included
};

}  // namespace

DWORD SwfRectLength(BYTE first)
{
    return (4 * RectBits(first) + 5) / 8 + 1;
}

void DecodeSwfRect(const BYTE* bytes, RECT* rect)
{
    const DWORD bits = RectBits(bytes[0]);
    CBitReader reader(bytes);
    rect->left = reader.Signed(bits);
    rect->right = reader.Signed(bits);
    rect->top = reader.Signed(bits);
    rect->bottom = reader.Signed(bits);
}

float DecodeSwfFrameRate(BYTE fraction, BYTE integer)
{
    // Exact in a float: at most 16 significant bits.
    return static_cast<float>(integer) + static_cast<float>(fraction) / 256.0f;
}
