// The abcFile reader. Everything is checked before anything runs, so that
// the machine can trust what it reads: each count against its bound and
// against the bytes left (an entry takes at least one byte, so a count never
// sizes more than the file could hold), each index against its table, each
// kind byte against the kinds there are, each method body's code
// instruction by instruction and each branch against the instructions'
// starts. A fault in the file's tables ends the reading; a fault in one
// body's code marks that body alone, as a player rejects only that method.
#include "abc_file.h"

#include "abc_code.h"

#include <cstring>
#include <limits>

namespace {

// The least bytes an entry of each table takes, which bounds a count by
// the bytes left.
constexpr size_t kDoubleBytes = 8;
// Each figure must be no higher than what the shortest valid entry takes, or Entries would refuse
// a sound file. A method, for one, takes at least four bytes: parameter count, return type, name
// and flags, one byte each.
constexpr size_t kNamespaceBytes = 2;
constexpr size_t kMethodBytes = 4;
constexpr size_t kMetadataBytes = 2;
constexpr size_t kInstanceBytes = 5;
constexpr size_t kClassBytes = 2;
constexpr size_t kScriptBytes = 2;
constexpr size_t kBodyBytes = 7;
constexpr size_t kTraitBytes = 3;
constexpr size_t kExceptionBytes = 5;

// These four bits each announce extra fields in the bytes. As everything is read in sequence,
// passing over one of them would shift every later read.
constexpr BYTE kMethodHasOptional = 0x08;
constexpr BYTE kMethodHasParamNames = 0x80;
constexpr BYTE kInstanceProtectedNs = 0x08;
constexpr BYTE kTraitMetadata = 0x40;
constexpr DWORD kMaxU30 = 0x3FFFFFFF;

// Name and NamespaceName return a reference, so the string they fall back on has to outlive the
// call.
const std::string kNoName;

// Reads forward; the first fault sticks, and every read after it gives 0.
class CAbcCursor {
public:
    // The bytes are not copied and must outlive the cursor.
    CAbcCursor(const BYTE* bytes, size_t size) : m_pBytes(bytes), m_nSize(size) {}

    bool Ok() const { return m_error == kAbcOk; }
    AbcError Error() const { return m_error; }
    size_t ErrorAt() const { return m_nErrorAt; }
    // The subtraction is unsigned, so it relies on m_nAt never passing m_nSize.
    size_t Left() const { return m_nSize - m_nAt; }

    // Records where the first fault lies, then jumps to the end so that nothing is left to read.
    // The position has to be saved before that jump. Always answers false, which lets callers
    // write "return Fail(...), 0".
    bool Fail(AbcError error)
    {
        if (m_error == kAbcOk) {
            m_error = error;
            m_nErrorAt = m_nAt;
        }
        m_nAt = m_nSize;
        return false;
    }

    BYTE U8()
    {
        if (!Ok() || Left() < 1)
            return Fail(kAbcCut), 0;
        return m_pBytes[m_nAt++];
    }
    WORD U16()
    {
        // The low byte is read in a statement of its own because the order of two U8 calls within
        // one expression is not fixed.
        const BYTE low = U8();
        return static_cast<WORD>(low | (U8() << 8));
    }
    std::uint32_t U32()
    {
        std::uint32_t value = 0;
        if (Ok() && !ReadAbcVarInt(m_pBytes, m_nSize, &m_nAt, &value))
            Fail(kAbcCut);
        return value;
    }
    // Steps back to the first byte of the integer before failing, so that ErrorAt gives where the
    // field starts and not where it ends. Index and Entries do the same.
    DWORD U30()
    {
        const size_t at = m_nAt;
        const std::uint32_t value = U32();
        if (value > kMaxU30) {
            m_nAt = at;
            return Fail(kAbcBadInteger), 0;
        }
        return value;
    }
    double D64()
    {
        if (!Ok() || Left() < kDoubleBytes)
            return Fail(kAbcCut), 0;
        std::uint64_t bits = 0;
        // Puts the value together low byte first by shifting, so the result does not depend on the
        // byte order of the host. The memcpy then reinterprets the bits without breaking the
        // aliasing rules.
        for (size_t i = 0; i < kDoubleBytes; ++i)
            bits |= static_cast<std::uint64_t>(m_pBytes[m_nAt + i]) << (8 * i);
        m_nAt += kDoubleBytes;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // length bytes, pointed at; null when they are not all there.
    const BYTE* Bytes(size_t length)
    {
        if (!Ok() || Left() < length)
            return Fail(kAbcCut), nullptr;
        const BYTE* at = m_pBytes + m_nAt;
        m_nAt += length;
        return at;
    }
    // A count of entries of at least least bytes each.
    DWORD Count(size_t least) { return Entries(least, false); }
    // A pool's count: one more than its entries, 0 for none. Answers the
    // entries.
    DWORD PoolCount(size_t least) { return Entries(least, true); }
    // An index below size (and above 0 unless zero is allowed).
    DWORD Index(size_t size, bool zero = true)
    {
        // After a fault the answer is 0, which is a usable index only in the pools, since they
        // hold a default entry. For methods or classes the caller must check Ok() before using it.
        // An empty table refuses every index, 0 included.
        const size_t at = m_nAt;
        const DWORD index = U30();
        if (Ok() && (index >= size || (!zero && index == 0))) {
            m_nAt = at;
            return Fail(kAbcBadIndex), 0;
        }
        return index;
    }

private:
    DWORD Entries(size_t least, bool pool)
    {
        const size_t at = m_nAt;
        DWORD count = U30();
        // A pool's stored count includes entry 0, which is not in the bytes: 5 means four entries
        // follow, while 0 and 1 both mean none.
        if (pool && count > 0)
            --count;
        // Dividing the bytes left avoids the overflow that count * least could meet. With 20 bytes
        // left and 8 per double, at most two entries pass.
        if (count > kMaxAbcEntries || count > Left() / least) {
            m_nAt = at;
            return Fail(kAbcTooMany), 0;
        }
        return count;
    }

    const BYTE* m_pBytes;
    size_t m_nSize;
    size_t m_nAt = 0;
    AbcError m_error = kAbcOk;
    // Means something only once m_error is set; it stays 0 otherwise.
    size_t m_nErrorAt = 0;
};

bool IsNamespaceKind(BYTE kind)
{
    switch (kind) {
    case kAbcPrivateNs:
    case kAbcNamespace:
    case kAbcPackageNs:
    case kAbcPackageInternalNs:
    case kAbcProtectedNs:
    case kAbcExplicitNs:
    case kAbcStaticProtectedNs:
        return true;
    default:
        return false;
    }
}

// Reads one abcFile from front to back into m_abc. The tables come in an order where the indexes
// can mostly be checked as they are read, so the steps in Read cannot be swapped. Use one reader
// for one file: the cursor does not rewind.
class CAbcReader {
public:
    CAbcReader(const BYTE* bytes, size_t size, SAbcFile& abc) : m_in(bytes, size), m_abc(abc) {}
    AbcError Read(size_t* at);

private:
    void ReadPools();
    void ReadMultiname(DWORD index);
    void ReadMethods();
    void ReadMetadata();
    void ReadTraits(std::vector<SAbcTrait>* traits);
    void ReadValue(DWORD index, BYTE kind);
    void ReadBodies();
    void CheckCode(SAbcBody& body);
    DWORD QName();

    CAbcCursor m_in;
    SAbcFile& m_abc;
    // Metadata entries are not kept, only their number, which ReadTraits needs to check a trait's
    // metadata indexes.
    DWORD m_nMetadata = 0;
};

// Fills each pool after giving it its entry 0, so an index from the file matches the position in
// the vector. Strings must come before namespaces, namespaces before sets and sets before
// multinames, because each is checked against the size of the one before.
void CAbcReader::ReadPools()
{
    m_abc.ints.assign(1, 0);
    // The count is read once, as the loop starts. Ok() in the condition stops the loop at the
    // first fault, so no run of zero entries is appended.
    for (DWORD n = m_in.PoolCount(1); n > 0 && m_in.Ok(); --n)
        m_abc.ints.push_back(static_cast<std::int32_t>(m_in.U32()));
    m_abc.uints.assign(1, 0);
    for (DWORD n = m_in.PoolCount(1); n > 0 && m_in.Ok(); --n)
        m_abc.uints.push_back(m_in.U32());
    m_abc.doubles.assign(1, std::numeric_limits<double>::quiet_NaN());
    for (DWORD n = m_in.PoolCount(kDoubleBytes); n > 0 && m_in.Ok(); --n)
        m_abc.doubles.push_back(m_in.D64());
    m_abc.strings.assign(1, std::string());
    for (DWORD n = m_in.PoolCount(1); n > 0 && m_in.Ok(); --n) {
        const DWORD length = m_in.U30();
        const BYTE* text = m_in.Bytes(length);
        if (text != nullptr)
            m_abc.strings.emplace_back(reinterpret_cast<const char*>(text), length);
    }
    m_abc.namespaces.assign(1, SAbcNamespace());
    for (DWORD n = m_in.PoolCount(kNamespaceBytes); n > 0 && m_in.Ok(); --n) {
        SAbcNamespace ns;
        ns.nKind = m_in.U8();
        if (m_in.Ok() && !IsNamespaceKind(ns.nKind))
            m_in.Fail(kAbcBadKind);
        ns.nName = m_in.Index(m_abc.strings.size());
        m_abc.namespaces.push_back(ns);
    }
    m_abc.namespaceSets.assign(1, std::vector<DWORD>());
    for (DWORD n = m_in.PoolCount(1); n > 0 && m_in.Ok(); --n) {
        // Sized at once, which Count makes possible by holding the number to the bytes left. The
        // loop needs no Ok() test: after a fault each Index just gives 0.
        std::vector<DWORD> set(m_in.Count(1));
        for (DWORD& ns : set)
            ns = m_in.Index(m_abc.namespaces.size(), false);
        m_abc.namespaceSets.push_back(std::move(set));
    }
    m_abc.multinames.assign(1, SAbcMultiname());
    const DWORD names = m_in.PoolCount(1);
    // Starts at 1 as entry 0 is already there. i is then the position ReadMultiname appends at,
    // which its check of a TypeName depends on.
    for (DWORD i = 1; i <= names && m_in.Ok(); ++i)
        ReadMultiname(i);
}

// Appends exactly one entry, even after a fault, with the fields its kind does not use left at 0.
// index must equal the present size of the pool.
void CAbcReader::ReadMultiname(DWORD index)
{
    SAbcMultiname name;
    name.nKind = m_in.U8();
    const size_t strings = m_abc.strings.size();
    switch (name.nKind) {
    case kAbcQName:
    case kAbcQNameA:
        // Index 0 is allowed for a namespace or a name and leads to the default entry; a namespace
        // set, by contrast, must be a real one.
        name.nNamespace = m_in.Index(m_abc.namespaces.size());
        name.nName = m_in.Index(strings);
        break;
    case kAbcRtqName:
    case kAbcRtqNameA:
        name.nName = m_in.Index(strings);
        break;
    case kAbcRtqNameL:
    case kAbcRtqNameLA:
        break;
    case kAbcMultiname:
    case kAbcMultinameA:
        name.nName = m_in.Index(strings);
        name.nSet = m_in.Index(m_abc.namespaceSets.size(), false);
        break;
    case kAbcMultinameL:
    case kAbcMultinameLA:
        name.nSet = m_in.Index(m_abc.namespaceSets.size(), false);
        break;
    case kAbcTypeName:
        // Only names before this one, so that no name stands for itself.
        name.nName = m_in.Index(index, false);
        name.params.resize(m_in.Count(1));
        // Parameters are held to earlier names too, but may be 0. For a TypeName at 7, the generic
        // name may be 1 to 6 and each parameter 0 to 6.
        for (DWORD& param : name.params)
            param = m_in.Index(index);
        break;
    default:
        if (m_in.Ok())
            m_in.Fail(kAbcBadKind);
        break;
    }
    m_abc.multinames.push_back(std::move(name));
}

// Keeps the parameter count, name and flags. Parameter types, default values and parameter names
// are checked and passed over, since the cursor has to get beyond them to reach the next method.
void CAbcReader::ReadMethods()
{
    m_abc.methods.resize(m_in.Count(kMethodBytes));
    const size_t names = m_abc.multinames.size();
    for (SAbcMethod& method : m_abc.methods) {
        method.nParams = m_in.Count(1);
        m_in.Index(names);  // the return type
        for (DWORD i = 0; i < method.nParams && m_in.Ok(); ++i)
            m_in.Index(names);
        method.nName = m_in.Index(m_abc.strings.size());
        method.nFlags = m_in.U8();
        if ((method.nFlags & kMethodHasOptional) != 0) {
            // An option takes two bytes at least: its index and its kind. There cannot be more
            // options than parameters.
            const DWORD options = m_in.Count(2);
            if (options > method.nParams)
                m_in.Fail(kAbcTooMany);
            for (DWORD i = 0; i < options && m_in.Ok(); ++i) {
                const DWORD value = m_in.U30();
                ReadValue(value, m_in.U8());
            }
        }
        if ((method.nFlags & kMethodHasParamNames) != 0) {
            for (DWORD i = 0; i < method.nParams && m_in.Ok(); ++i)
                m_in.Index(m_abc.strings.size());
        }
        if (!m_in.Ok())
            return;
    }
}

// A constant's index checked against the pool its kind names.
void CAbcReader::ReadValue(DWORD index, BYTE kind)
{
    if (!m_in.Ok())
        return;
    size_t size;
    switch (kind) {
    case kAbcValueInt: size = m_abc.ints.size(); break;
    case kAbcValueUint: size = m_abc.uints.size(); break;
    case kAbcValueDouble: size = m_abc.doubles.size(); break;
    case kAbcValueUtf8: size = m_abc.strings.size(); break;
    // These kinds are the whole value by themselves, so the index beside them is not checked and
    // must not be used to look anything up.
    case kAbcValueUndefined:
    case kAbcValueFalse:
    case kAbcValueTrue:
    case kAbcValueNull: return;
    default:
        // Any namespace kind is a valid constant as well, and its index goes into namespaces.
        if (!IsNamespaceKind(kind)) {
            m_in.Fail(kAbcBadKind);
            return;
        }
        size = m_abc.namespaces.size();
        break;
    }
    if (index >= size)
        m_in.Fail(kAbcBadIndex);
}

void CAbcReader::ReadMetadata()
{
    m_nMetadata = m_in.Count(kMetadataBytes);
    for (DWORD i = 0; i < m_nMetadata && m_in.Ok(); ++i) {
        m_in.Index(m_abc.strings.size());
        // Both halves of a pair are indexes into strings, so they are checked alike and neither is
        // stored.
        for (DWORD n = m_in.Count(2); n > 0 && m_in.Ok(); --n) {
            m_in.Index(m_abc.strings.size());
            m_in.Index(m_abc.strings.size());
        }
    }
}

// A name that must be a QName: a trait's, a class's.
DWORD CAbcReader::QName()
{
    const DWORD name = m_in.Index(m_abc.multinames.size(), false);
    // This lookup comes before the Ok() test, but it stays in range after a fault: name is then 0,
    // and ReadPools always creates entry 0.
    const BYTE kind = m_abc.multinames[name].nKind;
    if (m_in.Ok() && kind != kAbcQName && kind != kAbcQNameA)
        m_in.Fail(kAbcBadKind);
    return name;
}

// Shared by instances, classes, scripts and method bodies. It needs the multinames, methods and
// metadata read and the classes table already sized, as a trait may refer to any of them.
void CAbcReader::ReadTraits(std::vector<SAbcTrait>* traits)
{
    traits->resize(m_in.Count(kTraitBytes));
    for (SAbcTrait& trait : *traits) {
        trait.nName = QName();
        const BYTE kind = m_in.U8();
        // The low nibble is the kind and the high one holds flags. A byte of 0x41 gives kind 1, a
        // method, with the metadata bit set, so a list of metadata indexes follows the trait.
        trait.nKind = kind & 0x0F;
        trait.nSlot = m_in.U30();
        switch (trait.nKind) {
        case kAbcTraitSlot:
        case kAbcTraitConst:
            trait.nIndex = m_in.Index(m_abc.multinames.size());
            trait.nValue = m_in.U30();
            // A kind byte follows only when the index is not 0. Without one, nValueKind stays
            // kAbcValueUndefined.
            if (trait.nValue != 0) {
                trait.nValueKind = m_in.U8();
                ReadValue(trait.nValue, trait.nValueKind);
            }
            break;
        case kAbcTraitClass:
            trait.nIndex = m_in.Index(m_abc.classes.size());
            break;
        case kAbcTraitFunction:
        case kAbcTraitMethod:
        case kAbcTraitGetter:
        case kAbcTraitSetter:
            trait.nIndex = m_in.Index(m_abc.methods.size());
            break;
        default:
            if (m_in.Ok())
                m_in.Fail(kAbcBadKind);
            break;
        }
        if ((kind & kTraitMetadata) != 0) {
            for (DWORD n = m_in.Count(1); n > 0 && m_in.Ok(); --n)
                m_in.Index(m_nMetadata);
        }
        if (!m_in.Ok())
            return;
    }
}

// Reads each body in full, then links it to its method and checks its code. The code check comes
// last because it needs the handlers and register count, and its faults go into body.error, not
// the cursor, so the next body is still read.
void CAbcReader::ReadBodies()
{
    m_abc.bodies.resize(m_in.Count(kBodyBytes));
    for (DWORD b = 0; b < m_abc.bodies.size() && m_in.Ok(); ++b) {
        SAbcBody& body = m_abc.bodies[b];
        body.nMethod = m_in.Index(m_abc.methods.size());
        body.nMaxStack = m_in.U30();
        body.nLocals = m_in.U30();
        body.nInitScope = m_in.U30();
        body.nMaxScope = m_in.U30();
        const DWORD length = m_in.U30();
        const BYTE* code = m_in.Bytes(length);
        if (code != nullptr)
            body.code.assign(code, code + length);
        body.exceptions.resize(m_in.Count(kExceptionBytes));
        for (SAbcException& handler : body.exceptions) {
            // Kept as raw numbers here; only CheckCode can hold them against the code, once it
            // knows where instructions start. A body refused before that keeps them unchecked, so
            // look at body.error first.
            handler.nFrom = m_in.U30();
            handler.nTo = m_in.U30();
            handler.nTarget = m_in.U30();
            handler.nType = m_in.Index(m_abc.multinames.size());
            handler.nVar = m_in.Index(m_abc.multinames.size());
        }
        ReadTraits(&body.traits);
        // Must come before the lookup of the method: after a fault nMethod may be 0 while the
        // methods table is empty.
        if (!m_in.Ok())
            return;
        SAbcMethod& method = m_abc.methods[body.nMethod];
        // nBody doubles as the mark that a method already has its body. A second one is a fault of
        // the whole file, not of this body alone.
        if (method.nBody != kAbcNoBody) {
            m_in.Fail(kAbcBadBody);
            return;
        }
        method.nBody = b;
        // Its arguments and "this" take the first registers.
        if (body.nLocals > kMaxAbcLocals || body.nLocals <= method.nParams)
            body.error = kAbcBadBody;
        else
            CheckCode(body);
    }
}

// Works in two passes. The first decodes from byte 0, checks operands and notes each instruction's
// start and each branch's target; the second checks the targets, since a forward branch points at
// code not yet decoded. The first fault found ends the check.
void CAbcReader::CheckCode(SAbcBody& body)
{
    const BYTE* code = body.code.data();
    const size_t size = body.code.size();
    std::vector<bool> starts(size, false);
    std::vector<std::pair<size_t, long>> targets;  // (the instruction, where it may go)
    auto fail = [&body](AbcError error, size_t at) {
        body.error = error;
        body.nBadAt = static_cast<DWORD>(at);
    };
    for (size_t at = 0; at < size;) {
        SAbcInstruction op;
        if (!DecodeAbcInstruction(code, size, at, &op))
            return fail(kAbcBadCode, at);
        starts[at] = true;
        const SAbcOpcodeInfo& info = AbcOpcodeInfo(op.nCode);
        const DWORD operands[2] = {op.nFirst, op.nSecond};
        const AbcOperand kinds[2] = {info.first, info.second};
        // A kind with no table here, such as a count or a branch, goes to the next operand through
        // the default case. With zero left false, index 0 is refused even though the pool has an
        // entry there.
        for (int i = 0; i < 2; ++i) {
            size_t table = 0;
            bool zero = false;
            switch (kinds[i]) {
            case kAbcOperandName: table = m_abc.multinames.size(); break;
            case kAbcOperandString: table = m_abc.strings.size(); break;
            case kAbcOperandInt: table = m_abc.ints.size(); break;
            case kAbcOperandUint: table = m_abc.uints.size(); break;
            case kAbcOperandDouble: table = m_abc.doubles.size(); break;
            case kAbcOperandNamespace: table = m_abc.namespaces.size(); break;
            case kAbcOperandMethod: table = m_abc.methods.size(), zero = true; break;
            case kAbcOperandClass: table = m_abc.classes.size(), zero = true; break;
            // With nLocals at 3, registers 0 to 2 pass.
            case kAbcOperandRegister: table = body.nLocals, zero = true; break;
            case kAbcOperandException: table = body.exceptions.size(), zero = true; break;
            case kAbcOperandDebug: table = m_abc.strings.size(), zero = true; break;
            default: continue;
            }
            if (operands[i] >= table || (!zero && operands[i] == 0))
                return fail(kAbcBadIndex, at);
        }
        if (info.first == kAbcOperandBranch) {
            // Counted from the end of the instruction: a jump at 10 takes four bytes, so an offset
            // of 6 leads to 14 + 6 = 20, and -14 leads back to 0.
            targets.emplace_back(at, static_cast<long>(op.nNext) + op.nBranch);
        } else if (info.first == kAbcOperandSwitch) {
            // A switch's offsets count from its own start.
            size_t p = at + 1;
            long offset;
            // The results of these reads need no test, because the decoder has already refused an
            // instruction that runs past the end.
            ReadAbcS24(code, size, &p, &offset);
            targets.emplace_back(at, static_cast<long>(at) + offset);
            std::uint32_t cases;
            ReadAbcVarInt(code, size, &p, &cases);
            // The stored count is one less than the number of case offsets, hence <=. A count of 2
            // means three cases, which with the default makes four targets.
            for (std::uint32_t c = 0; c <= cases; ++c) {
                ReadAbcS24(code, size, &p, &offset);
                targets.emplace_back(at, static_cast<long>(at) + offset);
            }
        }
        at = op.nNext;
    }
    for (const auto& target : targets) {
        // The negative test has to come before the cast, which would turn such a target into a
        // huge number. A target equal to size is refused too, as no instruction starts there.
        if (target.second < 0 || static_cast<size_t>(target.second) >= size || !starts[target.second])
            return fail(kAbcBadBranch, target.first);
    }
    for (const SAbcException& handler : body.exceptions) {
        // nTo may equal size, since a range can reach to the end of the code, but the target has
        // to be the start of an instruction.
        if (handler.nFrom > handler.nTo || handler.nTo > size || handler.nTarget >= size || !starts[handler.nTarget])
            return fail(kAbcBadBranch, handler.nTarget);
    }
}

// Does not stop between steps after a fault: later counts come back as 0 and the loops leave
// early, so the first error and its position reach the end unchanged.
AbcError CAbcReader::Read(size_t* at)
{
    m_abc.nMinor = m_in.U16();
    m_abc.nMajor = m_in.U16();
    ReadPools();
    ReadMethods();
    ReadMetadata();
    // One count serves both tables: all the instances come first, then all the classes. Both are
    // sized before any trait is read, so a class trait can refer to a class that comes later.
    const DWORD classes = m_in.Count(kInstanceBytes + kClassBytes);
    m_abc.instances.resize(classes);
    m_abc.classes.resize(classes);
    for (SAbcInstance& instance : m_abc.instances) {
        instance.nName = QName();
        instance.nSuper = m_in.Index(m_abc.multinames.size());
        instance.nFlags = m_in.U8();
        if ((instance.nFlags & kInstanceProtectedNs) != 0)
            m_in.Index(m_abc.namespaces.size());
        // The interfaces the class implements; they are checked but not kept.
        for (DWORD n = m_in.Count(1); n > 0 && m_in.Ok(); --n)
            m_in.Index(m_abc.multinames.size(), false);
        instance.nInit = m_in.Index(m_abc.methods.size());
        ReadTraits(&instance.traits);
        if (!m_in.Ok())
            break;
    }
    for (SAbcClass& type : m_abc.classes) {
        type.nInit = m_in.Index(m_abc.methods.size());
        ReadTraits(&type.traits);
        if (!m_in.Ok())
            break;
    }
    m_abc.scripts.resize(m_in.Count(kScriptBytes));
    for (SAbcScript& script : m_abc.scripts) {
        script.nInit = m_in.Index(m_abc.methods.size());
        ReadTraits(&script.traits);
        if (!m_in.Ok())
            break;
    }
    ReadBodies();
    *at = m_in.ErrorAt();
    return m_in.Error();
}

}  // namespace

// Gives a string literal for any value, never null. The switch has no default, so a compiler can
// warn when a new error has no text; the last line serves values outside the enum.
const char* AbcErrorText(AbcError error)
{
    switch (error) {
    case kAbcOk: return "no fault";
    case kAbcCut: return "cut short";
    case kAbcBadInteger: return "an integer too large for its field";
    case kAbcTooMany: return "a count larger than the bytes or the bound allow";
    case kAbcBadIndex: return "an index outside its table";
    case kAbcBadKind: return "a kind byte of no known kind";
    case kAbcBadCode: return "an instruction no player knows, or one cut short";
    case kAbcBadBranch: return "a branch that lands on no instruction";
    case kAbcBadBody: return "a method body out of place";
    }
    return "a fault";
}

const std::string& SAbcFile::Name(DWORD multiname) const
{
    // A TypeName names its generic type: names before it, so this ends.
    while (multiname < multinames.size() && multinames[multiname].nKind == kAbcTypeName)
        multiname = multinames[multiname].nName;
    // Covers an index out of range as well, so callers may pass one unchecked, even on an empty
    // file.
    if (multiname == 0 || multiname >= multinames.size() || multinames[multiname].RuntimeName())
        return kNoName;
    return strings[multinames[multiname].nName];
}

const std::string& SAbcFile::NamespaceName(DWORD multiname) const
{
    // Index 0 needs no case of its own: its default entry is a QName whose namespace and name are
    // both entry 0.
    if (multiname >= multinames.size())
        return kNoName;
    const SAbcMultiname& name = multinames[multiname];
    if (name.nKind != kAbcQName && name.nKind != kAbcQNameA)
        return kNoName;
    return strings[namespaces[name.nNamespace].nName];
}

// Clears *abc first, so nothing of an earlier file is left in it, and again after a fault, so a
// caller never sees half-filled tables. *at is written either way and is 0 on success.
AbcError ReadAbcFile(const BYTE* bytes, size_t size, SAbcFile* abc, size_t* at)
{
    *abc = SAbcFile();
    CAbcReader reader(bytes, size, *abc);
    const AbcError error = reader.Read(at);
    if (error != kAbcOk)
        *abc = SAbcFile();
    return error;
}

// With four bytes of flags and a two-letter name, the NUL is at 6 and *start becomes 7. *start can
// equal size when the NUL is the last byte, and it is left alone when the answer is false.
bool AbcStart(const BYTE* bytes, size_t size, size_t* start)
{
    constexpr size_t kFlagsBytes = 4;
    if (size < kFlagsBytes)
        return false;
    const void* end = std::memchr(bytes + kFlagsBytes, 0, size - kFlagsBytes);
    if (end == nullptr)
        return false;
    *start = static_cast<size_t>(static_cast<const BYTE*>(end) - bytes) + 1;
    return true;
}
