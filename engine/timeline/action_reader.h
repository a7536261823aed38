// Reads AVM1 action records (DoAction, DoInitAction) from a script's bytes:
// one code byte, and for codes of 0x80 and up a u16 length and that many
// bytes of data. Nothing read here is trusted: a record that runs past the
// bytes ends the reading, and the fields of a record are read through a
// cursor that gives zeros past its end and says so.
#pragma once

#include "tag_walk.h"

#include <string>
#include <vector>

// The codes of AVM1 actions.
enum ActionCode : BYTE {
    kActionEnd = 0x00,
    kActionNextFrame = 0x04,
    kActionPreviousFrame = 0x05,
    kActionPlay = 0x06,
    kActionStop = 0x07,
    kActionToggleQuality = 0x08,
    kActionStopSounds = 0x09,
    kActionAdd = 0x0A,
    kActionSubtract = 0x0B,
    kActionMultiply = 0x0C,
    kActionDivide = 0x0D,
    kActionEquals = 0x0E,
    kActionLess = 0x0F,
    kActionAnd = 0x10,
    kActionOr = 0x11,
    kActionNot = 0x12,
    kActionStringEquals = 0x13,
    kActionStringLength = 0x14,
    kActionStringExtract = 0x15,
    kActionPop = 0x17,
    kActionToInteger = 0x18,
    kActionGetVariable = 0x1C,
    kActionSetVariable = 0x1D,
    kActionSetTarget2 = 0x20,
    kActionStringAdd = 0x21,
    kActionGetProperty = 0x22,
    kActionSetProperty = 0x23,
    kActionCloneSprite = 0x24,
    kActionRemoveSprite = 0x25,
    kActionTrace = 0x26,
    kActionStartDrag = 0x27,
    kActionEndDrag = 0x28,
    kActionStringLess = 0x29,
    kActionThrow = 0x2A,
    kActionCastOp = 0x2B,
    kActionImplementsOp = 0x2C,
    kActionRandomNumber = 0x30,
    kActionMBStringLength = 0x31,
    kActionCharToAscii = 0x32,
    kActionAsciiToChar = 0x33,
    kActionGetTime = 0x34,
    kActionMBStringExtract = 0x35,
    kActionMBCharToAscii = 0x36,
    kActionMBAsciiToChar = 0x37,
    kActionDelete = 0x3A,
    kActionDelete2 = 0x3B,
    kActionDefineLocal = 0x3C,
    kActionCallFunction = 0x3D,
    kActionReturn = 0x3E,
    kActionModulo = 0x3F,
    kActionNewObject = 0x40,
    kActionDefineLocal2 = 0x41,
    kActionInitArray = 0x42,
    kActionInitObject = 0x43,
    kActionTypeOf = 0x44,
    kActionTargetPath = 0x45,
    kActionEnumerate = 0x46,
    kActionAdd2 = 0x47,
    kActionLess2 = 0x48,
    kActionEquals2 = 0x49,
    kActionToNumber = 0x4A,
    kActionToString = 0x4B,
    kActionPushDuplicate = 0x4C,
    kActionStackSwap = 0x4D,
    kActionGetMember = 0x4E,
    kActionSetMember = 0x4F,
    kActionIncrement = 0x50,
    kActionDecrement = 0x51,
    kActionCallMethod = 0x52,
    kActionNewMethod = 0x53,
    kActionInstanceOf = 0x54,
    kActionEnumerate2 = 0x55,
    kActionBitAnd = 0x60,
    kActionBitOr = 0x61,
    kActionBitXor = 0x62,
    kActionBitLShift = 0x63,
    kActionBitRShift = 0x64,
    kActionBitURShift = 0x65,
    kActionStrictEquals = 0x66,
    kActionGreater = 0x67,
    kActionStringGreater = 0x68,
    kActionExtends = 0x69,
    kActionGotoFrame = 0x81,
    kActionGetUrl = 0x83,
    kActionStoreRegister = 0x87,
    kActionConstantPool = 0x88,
    kActionStrictMode = 0x89,
    kActionWaitForFrame = 0x8A,
    kActionSetTarget = 0x8B,
    kActionGotoLabel = 0x8C,
    kActionWaitForFrame2 = 0x8D,
    kActionDefineFunction2 = 0x8E,
    kActionTry = 0x8F,
    kActionWith = 0x94,
    kActionPush = 0x96,
    kActionJump = 0x99,
    kActionGetUrl2 = 0x9A,
    kActionDefineFunction = 0x9B,
    kActionIf = 0x9D,
    kActionCall = 0x9E,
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
    // Where the next record starts; Seek moves there (a place Check found).
    size_t At() const { return m_nAt; }
    void Seek(size_t at) { m_nAt = at; }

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

// A script read through once before it runs: where each of its records
// starts, so that a branch, a skip or a function's end can be checked to
// land on one, and where its records end (at End, the end of its bytes, or
// a record cut short).
struct SCheckedScript {
    const BYTE* pBytes = nullptr;
    size_t nSize = 0;
    std::vector<bool> starts;  // nSize + 1 entries; the end counts as a start
    size_t nEnd = 0;
    bool bCut = false;
    // A place a branch may land on: a record's start, or the end.
    bool Lands(size_t at) const { return at <= nEnd && starts[at]; }
};

SCheckedScript CheckScript(const BYTE* bytes, size_t size);
