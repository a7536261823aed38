// Bounds are checked as "count > size - at", which cannot overflow.
#include "action_reader.h"

#include <cstring>

// The position moves here only when a record is handed out, so after End or a cut record At()
// still names the byte where reading stopped. CheckScript takes the script's end from that.
bool CActionReader::Next(SAction* action)
{
    if (m_nAt >= m_nSize)
        return false;
    const BYTE code = m_pBytes[m_nAt];
    if (code == kActionEnd)
        return false;
    *action = SAction();
    action->nCode = code;
    if (code < 0x80) {
        ++m_nAt;
        return true;
    }
    // A record with data needs its code byte and two length bytes; with 2 bytes left the length
    // itself could not be read.
    if (m_nSize - m_nAt < 3) {
        m_bCut = true;
        return false;
    }
    const WORD length = LittleWord(m_pBytes + m_nAt + 1);
    if (length > m_nSize - m_nAt - 3) {
        m_bCut = true;
        return false;
    }
    action->pData = m_pBytes + m_nAt + 3;
    action->nLength = length;
    m_nAt += 3 + static_cast<size_t>(length);
    return true;
}

bool CActionData::Take(size_t count, const BYTE** bytes)
{
    // A failed read moves to the end and clears m_bOk, so the reads after it fail as well and no
    // field is taken from the wrong place.
    if (!m_bOk || count > m_nSize - m_nAt) {
        m_bOk = false;
        m_nAt = m_nSize;
        return false;
    }
    *bytes = m_pData + m_nAt;
    m_nAt += count;
    return true;
}

BYTE CActionData::Byte()
{
    const BYTE* bytes;
    return Take(1, &bytes) ? bytes[0] : 0;
}

WORD CActionData::Word()
{
    const BYTE* bytes;
    return Take(2, &bytes) ? LittleWord(bytes) : 0;
}

DWORD CActionData::Dword()
{
    const BYTE* bytes;
    return Take(4, &bytes) ? LittleDword(bytes) : 0;
}

double CActionData::Double()
{
    const BYTE* bytes;
    if (!Take(8, &bytes))
        return 0;
    // Each half is little-endian by itself: for 1.0 the bytes 00 00 F0 3F 00 00 00 00 give the
    // halves 0x3FF00000 and 0.
    const unsigned long long bits =
        (static_cast<unsigned long long>(LittleDword(bytes)) << 32) | LittleDword(bytes + 4);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float CActionData::Float()
{
    const DWORD bits = Dword();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string CActionData::String()
{
    const void* end = m_bOk && m_nAt < m_nSize ? std::memchr(m_pData + m_nAt, 0, m_nSize - m_nAt) : nullptr;
    if (end == nullptr) {
        m_bOk = false;
        m_nAt = m_nSize;
        return std::string();
    }
    const size_t length = static_cast<const BYTE*>(end) - (m_pData + m_nAt);
    std::string text(reinterpret_cast<const char*>(m_pData + m_nAt), length);
    m_nAt += length + 1;
    return text;
}

SCheckedScript CheckScript(const BYTE* bytes, size_t size)
{
    SCheckedScript checked;
    checked.pBytes = bytes;
    checked.nSize = size;
    // One entry more than the bytes, since a script without an End record stops at At() == size
    // and that place is marked too.
    checked.starts.assign(size + 1, false);
    CActionReader reader(bytes, size);
    SAction action;
    checked.starts[0] = true;
    while (reader.Next(&action))
        checked.starts[reader.At()] = true;
    checked.bCut = reader.Cut();
    // The last start marked is where the records end.
    checked.nEnd = reader.At();
    checked.starts[checked.nEnd] = true;
    return checked;
}
