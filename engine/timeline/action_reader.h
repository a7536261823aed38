// Reads AVM1 action records (DoAction, DoInitAction) from a script's bytes:
// one code byte, and for codes of 0x80 and up a u16 length and that many
// bytes of data. Nothing read here is trusted: a record that runs past the
// bytes ends the reading, and the fields of a record are read through a
// cursor that gives zeros past its end and says so.
#pragma once

#include "tag_walk.h"

#include <string>

// The codes the frame-script machine knows.
enum ActionCode : BYTE {
    kActionEnd = 0x00,
    kActionNextFrame = 0x04,
    kActionPreviousFrame = 0x05,
    kActionPlay = 0x06,
    kActionStop = 0x07,
    kActionStopSounds = 0x09,
    kActionPop = 0x17,
    kActionTrace = 0x26,
    kActionGetVariable = 0x1C,
    kActionSetVariable = 0x1D,
    kActionDefineLocal = 0x3C,
    kActionCallFunction = 0x3D,
    kActionNewObject = 0x40,
    kActionDefineLocal2 = 0x41,
    kActionGetMember = 0x4E,
    kActionSetMember = 0x4F,
    kActionCallMethod = 0x52,
    kActionGotoFrame = 0x81,
    kActionStoreRegister = 0x87,
    kActionConstantPool = 0x88,
    kActionWaitForFrame = 0x8A,
    kActionGotoLabel = 0x8C,
    kActionWaitForFrame2 = 0x8D,
    kActionPush = 0x96,
    kActionGotoFrame2 = 0x9F,
};

struct SAction {
    BYTE nCode = kActionEnd;
    const BYTE* pData = nullptr;
    WORD nLength = 0;
};

class CActionReader {
public:
    CActionReader(const BYTE* bytes, size_t size) : m_pBytes(bytes), m_nSize(size) {}
    // The next record; false at End, at the end of the bytes, or at a record
    // that runs past them (then Cut() says so).
    bool Next(SAction* action);
    bool Cut() const { return m_bCut; }

private:
    const BYTE* m_pBytes;
    size_t m_nSize;
    size_t m_nAt = 0;
    bool m_bCut = false;
};

// A record's data, read field by field; past its end every read gives 0
// (or an empty string) and Ok() turns false.
class CActionData {
public:
    explicit CActionData(const SAction& action) : m_pData(action.pData), m_nSize(action.nLength) {}
    BYTE Byte();
    WORD Word();
    DWORD Dword();
    double Double();  // two 32-bit halves, the high half first
    float Float();
    std::string String();  // up to its NUL
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_nAt >= m_nSize; }

private:
    bool Take(size_t count, const BYTE** bytes);

    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
    bool m_bOk = true;
};
