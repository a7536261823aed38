// The opcode table: every instruction a player's byte code verifier knows,
// with the operands it reads. An opcode missing here makes its method body
// one that no player runs.
#include "abc_code.h"

namespace {

// The largest value of 30 bits. ReadAbcVarInt can return 32 bits, so ReadU30 checks against this.
constexpr std::uint32_t kMaxU30 = 0x3FFFFFFF;

// Pairs an opcode with its description, so that the list below can leave gaps and needs no
// particular order.
struct SOpcodeEntry {
    BYTE code;
    SAbcOpcodeInfo info;
};

// The two kinds of a row are the operands in the order they follow the opcode byte, and they
// decide how many bytes ReadOperand consumes. A wrong kind therefore shifts the decoding of every
// instruction after it. Rows such as getlocal0 to getlocal3 have no operand because the register
// is part of the opcode, while getlocal reads it from the code.
const SOpcodeEntry kOpcodes[] = {
    {0x01, {"bkpt", kAbcOperandNone, kAbcOperandNone}},
    {0x02, {"nop", kAbcOperandNone, kAbcOperandNone}},
    {0x03, {"throw", kAbcOperandNone, kAbcOperandNone}},
    {0x04, {"getsuper", kAbcOperandName, kAbcOperandNone}},
    {0x05, {"setsuper", kAbcOperandName, kAbcOperandNone}},
    {0x06, {"dxns", kAbcOperandString, kAbcOperandNone}},
    {0x07, {"dxnslate", kAbcOperandNone, kAbcOperandNone}},
    {0x08, {"kill", kAbcOperandRegister, kAbcOperandNone}},
    {0x09, {"label", kAbcOperandNone, kAbcOperandNone}},
    {0x0C, {"ifnlt", kAbcOperandBranch, kAbcOperandNone}},
    {0x0D, {"ifnle", kAbcOperandBranch, kAbcOperandNone}},
    {0x0E, {"ifngt", kAbcOperandBranch, kAbcOperandNone}},
    {0x0F, {"ifnge", kAbcOperandBranch, kAbcOperandNone}},
    {0x10, {"jump", kAbcOperandBranch, kAbcOperandNone}},
    {0x11, {"iftrue", kAbcOperandBranch, kAbcOperandNone}},
    {0x12, {"iffalse", kAbcOperandBranch, kAbcOperandNone}},
    {0x13, {"ifeq", kAbcOperandBranch, kAbcOperandNone}},
    {0x14, {"ifne", kAbcOperandBranch, kAbcOperandNone}},
    {0x15, {"iflt", kAbcOperandBranch, kAbcOperandNone}},
    {0x16, {"ifle", kAbcOperandBranch, kAbcOperandNone}},
    {0x17, {"ifgt", kAbcOperandBranch, kAbcOperandNone}},
    {0x18, {"ifge", kAbcOperandBranch, kAbcOperandNone}},
    {0x19, {"ifstricteq", kAbcOperandBranch, kAbcOperandNone}},
    {0x1A, {"ifstrictne", kAbcOperandBranch, kAbcOperandNone}},
    {0x1B, {"lookupswitch", kAbcOperandSwitch, kAbcOperandNone}},
    {0x1C, {"pushwith", kAbcOperandNone, kAbcOperandNone}},
    {0x1D, {"popscope", kAbcOperandNone, kAbcOperandNone}},
    {0x1E, {"nextname", kAbcOperandNone, kAbcOperandNone}},
    {0x1F, {"hasnext", kAbcOperandNone, kAbcOperandNone}},
    {0x20, {"pushnull", kAbcOperandNone, kAbcOperandNone}},
    {0x21, {"pushundefined", kAbcOperandNone, kAbcOperandNone}},
    {0x23, {"nextvalue", kAbcOperandNone, kAbcOperandNone}},
    {0x24, {"pushbyte", kAbcOperandByte, kAbcOperandNone}},
    {0x25, {"pushshort", kAbcOperandShort, kAbcOperandNone}},
    {0x26, {"pushtrue", kAbcOperandNone, kAbcOperandNone}},
    {0x27, {"pushfalse", kAbcOperandNone, kAbcOperandNone}},
    {0x28, {"pushnan", kAbcOperandNone, kAbcOperandNone}},
    {0x29, {"pop", kAbcOperandNone, kAbcOperandNone}},
    {0x2A, {"dup", kAbcOperandNone, kAbcOperandNone}},
    {0x2B, {"swap", kAbcOperandNone, kAbcOperandNone}},
    {0x2C, {"pushstring", kAbcOperandString, kAbcOperandNone}},
    {0x2D, {"pushint", kAbcOperandInt, kAbcOperandNone}},
    {0x2E, {"pushuint", kAbcOperandUint, kAbcOperandNone}},
    {0x2F, {"pushdouble", kAbcOperandDouble, kAbcOperandNone}},
    {0x30, {"pushscope", kAbcOperandNone, kAbcOperandNone}},
    {0x31, {"pushnamespace", kAbcOperandNamespace, kAbcOperandNone}},
    {0x32, {"hasnext2", kAbcOperandRegister, kAbcOperandRegister}},
    {0x35, {"li8", kAbcOperandNone, kAbcOperandNone}},
    {0x36, {"li16", kAbcOperandNone, kAbcOperandNone}},
    {0x37, {"li32", kAbcOperandNone, kAbcOperandNone}},
    {0x38, {"lf32", kAbcOperandNone, kAbcOperandNone}},
    {0x39, {"lf64", kAbcOperandNone, kAbcOperandNone}},
    {0x3A, {"si8", kAbcOperandNone, kAbcOperandNone}},
    {0x3B, {"si16", kAbcOperandNone, kAbcOperandNone}},
    {0x3C, {"si32", kAbcOperandNone, kAbcOperandNone}},
    {0x3D, {"sf32", kAbcOperandNone, kAbcOperandNone}},
    {0x3E, {"sf64", kAbcOperandNone, kAbcOperandNone}},
    {0x40, {"newfunction", kAbcOperandMethod, kAbcOperandNone}},
    {0x41, {"call", kAbcOperandCount, kAbcOperandNone}},
    {0x42, {"construct", kAbcOperandCount, kAbcOperandNone}},
    {0x43, {"callmethod", kAbcOperandCount, kAbcOperandCount}},
    {0x44, {"callstatic", kAbcOperandMethod, kAbcOperandCount}},
    {0x45, {"callsuper", kAbcOperandName, kAbcOperandCount}},
    {0x46, {"callproperty", kAbcOperandName, kAbcOperandCount}},
    {0x47, {"returnvoid", kAbcOperandNone, kAbcOperandNone}},
    {0x48, {"returnvalue", kAbcOperandNone, kAbcOperandNone}},
    {0x49, {"constructsuper", kAbcOperandCount, kAbcOperandNone}},
    {0x4A, {"constructprop", kAbcOperandName, kAbcOperandCount}},
    {0x4C, {"callproplex", kAbcOperandName, kAbcOperandCount}},
    {0x4E, {"callsupervoid", kAbcOperandName, kAbcOperandCount}},
    {0x4F, {"callpropvoid", kAbcOperandName, kAbcOperandCount}},
    {0x50, {"sxi1", kAbcOperandNone, kAbcOperandNone}},
    {0x51, {"sxi8", kAbcOperandNone, kAbcOperandNone}},
    {0x52, {"sxi16", kAbcOperandNone, kAbcOperandNone}},
    {0x53, {"applytype", kAbcOperandCount, kAbcOperandNone}},
    {0x55, {"newobject", kAbcOperandCount, kAbcOperandNone}},
    {0x56, {"newarray", kAbcOperandCount, kAbcOperandNone}},
    {0x57, {"newactivation", kAbcOperandNone, kAbcOperandNone}},
    {0x58, {"newclass", kAbcOperandClass, kAbcOperandNone}},
    {0x59, {"getdescendants", kAbcOperandName, kAbcOperandNone}},
    {0x5A, {"newcatch", kAbcOperandException, kAbcOperandNone}},
    {0x5D, {"findpropstrict", kAbcOperandName, kAbcOperandNone}},
    {0x5E, {"findproperty", kAbcOperandName, kAbcOperandNone}},
    {0x5F, {"finddef", kAbcOperandName, kAbcOperandNone}},
    {0x60, {"getlex", kAbcOperandName, kAbcOperandNone}},
    {0x61, {"setproperty", kAbcOperandName, kAbcOperandNone}},
    {0x62, {"getlocal", kAbcOperandRegister, kAbcOperandNone}},
    {0x63, {"setlocal", kAbcOperandRegister, kAbcOperandNone}},
    {0x64, {"getglobalscope", kAbcOperandNone, kAbcOperandNone}},
    {0x65, {"getscopeobject", kAbcOperandByte, kAbcOperandNone}},
    {0x66, {"getproperty", kAbcOperandName, kAbcOperandNone}},
    {0x67, {"getouterscope", kAbcOperandCount, kAbcOperandNone}},
    {0x68, {"initproperty", kAbcOperandName, kAbcOperandNone}},
    {0x6A, {"deleteproperty", kAbcOperandName, kAbcOperandNone}},
    {0x6C, {"getslot", kAbcOperandCount, kAbcOperandNone}},
    {0x6D, {"setslot", kAbcOperandCount, kAbcOperandNone}},
    {0x6E, {"getglobalslot", kAbcOperandCount, kAbcOperandNone}},
    {0x6F, {"setglobalslot", kAbcOperandCount, kAbcOperandNone}},
    {0x70, {"convert_s", kAbcOperandNone, kAbcOperandNone}},
    {0x71, {"esc_xelem", kAbcOperandNone, kAbcOperandNone}},
    {0x72, {"esc_xattr", kAbcOperandNone, kAbcOperandNone}},
    {0x73, {"convert_i", kAbcOperandNone, kAbcOperandNone}},
    {0x74, {"convert_u", kAbcOperandNone, kAbcOperandNone}},
    {0x75, {"convert_d", kAbcOperandNone, kAbcOperandNone}},
    {0x76, {"convert_b", kAbcOperandNone, kAbcOperandNone}},
    {0x77, {"convert_o", kAbcOperandNone, kAbcOperandNone}},
    {0x78, {"checkfilter", kAbcOperandNone, kAbcOperandNone}},
    {0x80, {"coerce", kAbcOperandName, kAbcOperandNone}},
    {0x81, {"coerce_b", kAbcOperandNone, kAbcOperandNone}},
    {0x82, {"coerce_a", kAbcOperandNone, kAbcOperandNone}},
    {0x83, {"coerce_i", kAbcOperandNone, kAbcOperandNone}},
    {0x84, {"coerce_d", kAbcOperandNone, kAbcOperandNone}},
    {0x85, {"coerce_s", kAbcOperandNone, kAbcOperandNone}},
    {0x86, {"astype", kAbcOperandName, kAbcOperandNone}},
    {0x87, {"astypelate", kAbcOperandNone, kAbcOperandNone}},
    {0x88, {"coerce_u", kAbcOperandNone, kAbcOperandNone}},
    {0x89, {"coerce_o", kAbcOperandNone, kAbcOperandNone}},
    {0x90, {"negate", kAbcOperandNone, kAbcOperandNone}},
    {0x91, {"increment", kAbcOperandNone, kAbcOperandNone}},
    {0x92, {"inclocal", kAbcOperandRegister, kAbcOperandNone}},
    {0x93, {"decrement", kAbcOperandNone, kAbcOperandNone}},
    {0x94, {"declocal", kAbcOperandRegister, kAbcOperandNone}},
    {0x95, {"typeof", kAbcOperandNone, kAbcOperandNone}},
    {0x96, {"not", kAbcOperandNone, kAbcOperandNone}},
    {0x97, {"bitnot", kAbcOperandNone, kAbcOperandNone}},
    {0xA0, {"add", kAbcOperandNone, kAbcOperandNone}},
    {0xA1, {"subtract", kAbcOperandNone, kAbcOperandNone}},
    {0xA2, {"multiply", kAbcOperandNone, kAbcOperandNone}},
    {0xA3, {"divide", kAbcOperandNone, kAbcOperandNone}},
    {0xA4, {"modulo", kAbcOperandNone, kAbcOperandNone}},
    {0xA5, {"lshift", kAbcOperandNone, kAbcOperandNone}},
    {0xA6, {"rshift", kAbcOperandNone, kAbcOperandNone}},
    {0xA7, {"urshift", kAbcOperandNone, kAbcOperandNone}},
    {0xA8, {"bitand", kAbcOperandNone, kAbcOperandNone}},
    {0xA9, {"bitor", kAbcOperandNone, kAbcOperandNone}},
    {0xAA, {"bitxor", kAbcOperandNone, kAbcOperandNone}},
    {0xAB, {"equals", kAbcOperandNone, kAbcOperandNone}},
    {0xAC, {"strictequals", kAbcOperandNone, kAbcOperandNone}},
    {0xAD, {"lessthan", kAbcOperandNone, kAbcOperandNone}},
    {0xAE, {"lessequals", kAbcOperandNone, kAbcOperandNone}},
    {0xAF, {"greaterthan", kAbcOperandNone, kAbcOperandNone}},
    {0xB0, {"greaterequals", kAbcOperandNone, kAbcOperandNone}},
    {0xB1, {"instanceof", kAbcOperandNone, kAbcOperandNone}},
    {0xB2, {"istype", kAbcOperandName, kAbcOperandNone}},
    {0xB3, {"istypelate", kAbcOperandNone, kAbcOperandNone}},
    {0xB4, {"in", kAbcOperandNone, kAbcOperandNone}},
    {0xC0, {"increment_i", kAbcOperandNone, kAbcOperandNone}},
    {0xC1, {"decrement_i", kAbcOperandNone, kAbcOperandNone}},
    {0xC2, {"inclocal_i", kAbcOperandRegister, kAbcOperandNone}},
    {0xC3, {"declocal_i", kAbcOperandRegister, kAbcOperandNone}},
    {0xC4, {"negate_i", kAbcOperandNone, kAbcOperandNone}},
    {0xC5, {"add_i", kAbcOperandNone, kAbcOperandNone}},
    {0xC6, {"subtract_i", kAbcOperandNone, kAbcOperandNone}},
    {0xC7, {"multiply_i", kAbcOperandNone, kAbcOperandNone}},
    {0xD0, {"getlocal0", kAbcOperandNone, kAbcOperandNone}},
    {0xD1, {"getlocal1", kAbcOperandNone, kAbcOperandNone}},
    {0xD2, {"getlocal2", kAbcOperandNone, kAbcOperandNone}},
    {0xD3, {"getlocal3", kAbcOperandNone, kAbcOperandNone}},
    {0xD4, {"setlocal0", kAbcOperandNone, kAbcOperandNone}},
    {0xD5, {"setlocal1", kAbcOperandNone, kAbcOperandNone}},
    {0xD6, {"setlocal2", kAbcOperandNone, kAbcOperandNone}},
    {0xD7, {"setlocal3", kAbcOperandNone, kAbcOperandNone}},
    {0xEF, {"debug", kAbcOperandDebug, kAbcOperandNone}},
    {0xF0, {"debugline", kAbcOperandCount, kAbcOperandNone}},
    {0xF1, {"debugfile", kAbcOperandString, kAbcOperandNone}},
    {0xF2, {"bkptline", kAbcOperandCount, kAbcOperandNone}},
    {0xF3, {"timestamp", kAbcOperandNone, kAbcOperandNone}},
};

// The list spread out so that an opcode is its own index. With 256 elements any BYTE is in range,
// and opcodes without a row keep a null name, which DecodeAbcInstruction takes as unknown.
struct SOpcodeTable {
    SAbcOpcodeInfo info[256] = {};
    SOpcodeTable()
    {
        for (const SOpcodeEntry& entry : kOpcodes)
            info[entry.code] = entry.info;
    }
};

// Reads an index or count of at most 30 bits. On failure *value is left alone, but *at may already
// have moved, so a caller must not go on from there.
bool ReadU30(const BYTE* bytes, size_t size, size_t* at, DWORD* value)
{
    // Read into a local because DWORD and std::uint32_t can be different types, and a pointer to
    // one does not serve for the other.
    std::uint32_t raw;
    if (!ReadAbcVarInt(bytes, size, at, &raw) || raw > kMaxU30)
        return false;
    *value = raw;
    return true;
}

}  // namespace

// Reads a signed 24-bit number, low byte first. On failure neither *at nor *value changes.
bool ReadAbcS24(const BYTE* bytes, size_t size, size_t* at, long* value)
{
    // The first test keeps size - *at from wrapping when the position is already past the end.
    // With size 10 and *at 8 only two bytes remain, so the read fails.
    if (*at > size || size - *at < 3)
        return false;
    // Bit 23 is the sign, and taking away 0x1000000 extends it: FE FF FF gives 0xFFFFFE, which
    // becomes -2, while 05 00 00 stays 5.
    const std::uint32_t raw = bytes[*at] | (bytes[*at + 1] << 8) | (static_cast<std::uint32_t>(bytes[*at + 2]) << 16);
    *value = (raw & 0x800000) != 0 ? static_cast<long>(raw) - 0x1000000 : static_cast<long>(raw);
    *at += 3;
    return true;
}

namespace {

// Reads one operand and moves *at behind it. Plain operands go to *value, which the caller points
// at nFirst or nSecond; branch offsets go to the instruction's nBranch instead, as they are
// signed. A false return can leave the instruction partly filled.
bool ReadOperand(AbcOperand kind, const BYTE* code, size_t size, size_t* at, SAbcInstruction* instruction, DWORD* value)
{
    switch (kind) {
    // Consumes nothing and leaves *value as the caller's reset made it.
    case kAbcOperandNone:
        return true;
    // The byte is stored without sign extension, so FF gives 255. Whoever needs pushbyte's signed
    // value has to convert it.
    case kAbcOperandByte:
        if (*at >= size)
            return false;
        *value = code[(*at)++];
        return true;
    // Read as a full variable-length integer and not through ReadU30, because a negative short may
    // be written sign-extended past 30 bits. FF FF FF FF 0F reads as 0xFFFFFFFF, and the low 16
    // bits kept are 0xFFFF, the pattern of -1.
    case kAbcOperandShort: {
        std::uint32_t raw;
        if (!ReadAbcVarInt(code, size, at, &raw))
            return false;
        *value = raw & 0xFFFF;
        return true;
    }
    // The offset is stored as it stands in the code; no base position is added here.
    case kAbcOperandBranch:
        return ReadAbcS24(code, size, at, &instruction->nBranch);
    case kAbcOperandSwitch: {
        // The default offset, then the case count and count + 1 offsets.
        DWORD cases;
        // nBranch takes the default offset, and the case count ends up in *value.
        if (!ReadAbcS24(code, size, at, &instruction->nBranch) || !ReadU30(code, size, at, &cases))
            return false;
        *value = cases;
        // Dividing the bytes left, instead of multiplying the count, lets a huge count fail
        // without overflow. With 10 bytes left there is room for three offsets, so a count of 2
        // passes and a count of 3, which needs four, does not. The subtraction cannot wrap, since
        // a successful read leaves *at no greater than size.
        if ((size - *at) / 3 < static_cast<size_t>(cases) + 1)
            return false;
        *at += (static_cast<size_t>(cases) + 1) * 3;
        // The case offsets are skipped, not stored. They are the last 3 * (count + 1) bytes before
        // the instruction's nNext.
        return true;
    }
    case kAbcOperandDebug: {
        // debug_type u8, a register's name (a string, 0 for none), the
        // register u8, extra u30.
        DWORD ignored;
        // Only the presence of the type byte is checked; its value is dropped.
        if (*at >= size)
            return false;
        ++*at;
        // The name's index is the one part of debug that is kept. The second test makes sure the
        // register byte is there before it is stepped over.
        if (!ReadU30(code, size, at, value) || *at >= size)
            return false;
        ++*at;
        // The last field is dropped too, but it must be read because its length varies, and the
        // next instruction starts behind it.
        return ReadU30(code, size, at, &ignored);
    }
    // The remaining kinds, such as names, strings, registers, methods and counts, are all one u30.
    // A new kind with another encoding needs its own case, or it is silently read as a u30 here.
    default:
        return ReadU30(code, size, at, value);
    }
}

}  // namespace

// The returned reference points into the static table, so it stays valid between calls. An unknown
// opcode also gives an entry, and the caller has to test its name for null.
const SAbcOpcodeInfo& AbcOpcodeInfo(BYTE code)
{
    // Built on the first call; C++ makes that initialization happen once even when several threads
    // arrive together.
    static const SOpcodeTable table;
    return table.info[code];
}

// Reads an integer stored in groups of 7 bits, lowest first, where a set high bit means that
// another byte follows. AC 02 gives 0x2C + (2 << 7) = 300. When the bytes run out it returns false
// with *value untouched, but *at has moved over those read.
bool ReadAbcVarInt(const BYTE* bytes, size_t size, size_t* at, std::uint32_t* value)
{
    std::uint32_t result = 0;
    // The shifts are 0, 7, 14, 21 and 28, so five bytes at most are read.
    for (int shift = 0; shift < 35; shift += 7) {
        if (*at >= size)
            return false;
        const BYTE byte = bytes[(*at)++];
        // The cast keeps the shift unsigned. In the fifth byte only the low four bits fit into 32;
        // the others are shifted out.
        result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        // The fifth byte ends the number even if its high bit is set, so the loop always leaves
        // through a break or the false return.
        if ((byte & 0x80) == 0 || shift == 28)
            break;
    }
    *value = result;
    return true;
}

// Decodes the instruction at offset at, which is a copy, so a failed decode does not move the
// caller's position. To walk a method body, pass each nNext as the next at; once it equals size,
// the call returns false, so the caller must tell that end from a bad instruction by comparing the
// two.
bool DecodeAbcInstruction(const BYTE* code, size_t size, size_t at, SAbcInstruction* instruction)
{
    if (at >= size)
        return false;
    *instruction = SAbcInstruction();
    // The reset just before this clears what an earlier decode left, so operands this opcode lacks
    // do not keep old values.
    instruction->nCode = code[at++];
    const SAbcOpcodeInfo& info = AbcOpcodeInfo(instruction->nCode);
    // Without a table row the operand lengths are unknown, and so is the start of the next
    // instruction; decoding cannot go on.
    if (info.name == nullptr)
        return false;
    // The order matters: both reads share at, so the second operand starts where the first ended.
    if (!ReadOperand(info.first, code, size, &at, instruction, &instruction->nFirst) ||
        !ReadOperand(info.second, code, size, &at, instruction, &instruction->nSecond))
        return false;
    // An offset from the start of the code, not a length. For callproperty as 46 05 01 at offset
    // 10, nFirst is 5, nSecond is 1 and nNext is 13.
    instruction->nNext = at;
    return true;
}
