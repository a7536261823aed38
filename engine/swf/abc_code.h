// The instructions of ActionScript 3 byte code: each opcode's name and the
// operands that follow it, and one decoder that the reader uses to check a
// method body and the machine uses to run one.
#pragma once

#include "raw_file.h"

#include <cstddef>
#include <cstdint>

// What an operand is, which says the table its value indexes.
enum AbcOperand : BYTE {
    kAbcOperandNone,
    kAbcOperandName,       // u30 into multinames, not 0
    kAbcOperandString,     // u30 into strings, not 0
    kAbcOperandInt,        // u30 into ints, not 0
    kAbcOperandUint,       // u30 into uints, not 0
    kAbcOperandDouble,     // u30 into doubles, not 0
    kAbcOperandNamespace,  // u30 into namespaces, not 0
    kAbcOperandMethod,     // u30 into methods
    kAbcOperandClass,      // u30 into classes
    kAbcOperandRegister,   // u30, below the body's local count
    kAbcOperandException,  // u30 into the body's exceptions
    kAbcOperandCount,      // u30: an argument count, a slot, a line
    kAbcOperandShort,      // a variable-length integer, its low 16 bits signed
    kAbcOperandByte,       // u8
    kAbcOperandBranch,     // s24, from the end of the instruction
    kAbcOperandSwitch,     // lookupswitch: s24 default, u30 count, count + 1 s24
    kAbcOperandDebug,      // debug: u8, u30 string, u8, u30
};

// Opcodes the machine gives a meaning to.
enum AbcOpcode : BYTE {
    kAbcNop = 0x02,
    kAbcLabel = 0x09,
    kAbcIfNlt = 0x0C,
    kAbcIfNle = 0x0D,
    kAbcIfNgt = 0x0E,
    kAbcIfNge = 0x0F,
    kAbcJump = 0x10,
    kAbcIfTrue = 0x11,
    kAbcIfFalse = 0x12,
    kAbcIfEq = 0x13,
    kAbcIfNe = 0x14,
    kAbcIfLt = 0x15,
    kAbcIfLe = 0x16,
    kAbcIfGt = 0x17,
    kAbcIfGe = 0x18,
    kAbcIfStrictEq = 0x19,
    kAbcIfStrictNe = 0x1A,
    kAbcPopScope = 0x1D,
    kAbcPushNull = 0x20,
    kAbcPushUndefined = 0x21,
    kAbcPushByte = 0x24,
    kAbcPushShort = 0x25,
    kAbcPushTrue = 0x26,
    kAbcPushFalse = 0x27,
    kAbcPushNan = 0x28,
    kAbcPop = 0x29,
    kAbcDup = 0x2A,
    kAbcSwap = 0x2B,
    kAbcPushString = 0x2C,
    kAbcPushInt = 0x2D,
    kAbcPushUint = 0x2E,
    kAbcPushDouble = 0x2F,
    kAbcPushScope = 0x30,
    kAbcNewFunction = 0x40,
    kAbcConstruct = 0x42,
    kAbcCallProperty = 0x46,
    kAbcReturnVoid = 0x47,
    kAbcReturnValue = 0x48,
    kAbcConstructSuper = 0x49,
    kAbcConstructProp = 0x4A,
    kAbcCallPropLex = 0x4C,
    kAbcCallPropVoid = 0x4F,
    kAbcNewClass = 0x58,
    kAbcFindPropStrict = 0x5D,
    kAbcFindProperty = 0x5E,
    kAbcGetLex = 0x60,
    kAbcSetProperty = 0x61,
    kAbcGetLocal = 0x62,
    kAbcSetLocal = 0x63,
    kAbcGetGlobalScope = 0x64,
    kAbcGetScopeObject = 0x65,
    kAbcGetProperty = 0x66,
    kAbcInitProperty = 0x68,
    kAbcGetSlot = 0x6C,
    kAbcSetSlot = 0x6D,
    kAbcConvertS = 0x70,
    kAbcConvertI = 0x73,
    kAbcConvertU = 0x74,
    kAbcConvertD = 0x75,
    kAbcConvertB = 0x76,
    kAbcCoerce = 0x80,
    kAbcCoerceB = 0x81,
    kAbcCoerceA = 0x82,
    kAbcCoerceI = 0x83,
    kAbcCoerceD = 0x84,
    kAbcCoerceS = 0x85,
    kAbcCoerceU = 0x88,
    kAbcNegate = 0x90,
    kAbcIncrement = 0x91,
    kAbcIncLocal = 0x92,
    kAbcDecrement = 0x93,
    kAbcDecLocal = 0x94,
    kAbcNot = 0x96,
    kAbcAdd = 0xA0,
    kAbcSubtract = 0xA1,
    kAbcMultiply = 0xA2,
    kAbcDivide = 0xA3,
    kAbcEquals = 0xAB,
    kAbcStrictEquals = 0xAC,
    kAbcLessThan = 0xAD,
    kAbcLessEquals = 0xAE,
    kAbcGreaterThan = 0xAF,
    kAbcGreaterEquals = 0xB0,
    kAbcIncrementI = 0xC0,
    kAbcDecrementI = 0xC1,
    kAbcIncLocalI = 0xC2,
    kAbcDecLocalI = 0xC3,
    kAbcNegateI = 0xC4,
    kAbcAddI = 0xC5,
    kAbcSubtractI = 0xC6,
    kAbcMultiplyI = 0xC7,
    kAbcGetLocal0 = 0xD0,
    kAbcGetLocal3 = 0xD3,
    kAbcSetLocal0 = 0xD4,
    kAbcSetLocal3 = 0xD7,
    kAbcDebug = 0xEF,
    kAbcDebugLine = 0xF0,
    kAbcDebugFile = 0xF1,
};

struct SAbcOpcodeInfo {
    const char* name;  // null for an opcode no player knows
    AbcOperand first;
    AbcOperand second;
};
const SAbcOpcodeInfo& AbcOpcodeInfo(BYTE code);

// One instruction decoded: its operands (a multiname, an argument count...)
// as the table says, a branch's offset, and where the next one starts.
struct SAbcInstruction {
    BYTE nCode = 0;
    DWORD nFirst = 0;
    DWORD nSecond = 0;
    long nBranch = 0;  // jumps and ifs, lookupswitch's default
    size_t nNext = 0;
};

// Decodes the instruction at at; false when the opcode is unknown or the
// instruction runs past size (a u30 longer than five bytes included). A
// lookupswitch's case offsets are passed over, not decoded.
bool DecodeAbcInstruction(const BYTE* code, size_t size, size_t at, SAbcInstruction* instruction);

// The variable-length integers of an abcFile: up to five bytes, seven bits
// each, low bits first. False when the bytes end first.
bool ReadAbcVarInt(const BYTE* bytes, size_t size, size_t* at, std::uint32_t* value);
// A branch offset: three bytes, little-endian, signed.
bool ReadAbcS24(const BYTE* bytes, size_t size, size_t* at, long* value);
