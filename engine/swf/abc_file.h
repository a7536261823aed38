// The model of one abcFile, the ActionScript 3 byte code of a DoABC tag: its
// constant pools, methods, classes, scripts and method bodies, as the reader
// leaves them once every index and length in them has been checked. Index 0
// of each pool stands for "none" and holds a default entry, so an index read
// from the file is used as it stands.
#pragma once

#include "raw_file.h"

#include <cstdint>
#include <string>
#include <vector>

// Bounds on what one abcFile may hold: entries of any one table (a pool,
// the methods, the classes, the scripts, the bodies, the traits of one
// object), the registers of a method, and the bytes of a DoABC kept.
constexpr DWORD kMaxAbcEntries = 1u << 20;
constexpr DWORD kMaxAbcLocals = 4096;
constexpr size_t kMaxAbcBytes = 16 * 1024 * 1024;

// What the reader found wrong; every one ends the reading of that file, or
// for a method body's code, marks that body as one a player rejects.
enum AbcError : BYTE {
    kAbcOk,
    kAbcCut,         // a field or a length runs past the end of the bytes
    kAbcBadInteger,  // a u30 that does not fit 30 bits
    kAbcTooMany,     // a count beyond its bound or beyond the bytes left
    kAbcBadIndex,    // an index outside its table
    kAbcBadKind,     // a kind byte no abcFile has (namespace, name, trait, value)
    kAbcBadCode,     // an opcode no player knows, or an instruction cut short
    kAbcBadBranch,   // a branch or handler that does not land on an instruction
    kAbcBadBody,     // a second body for one method, or too many registers
};
const char* AbcErrorText(AbcError error);

// Namespace kinds.
enum AbcNamespaceKind : BYTE {
    kAbcPrivateNs = 0x05,
    kAbcNamespace = 0x08,
    kAbcPackageNs = 0x16,
    kAbcPackageInternalNs = 0x17,
    kAbcProtectedNs = 0x18,
    kAbcExplicitNs = 0x19,
    kAbcStaticProtectedNs = 0x1A,
};

// Multiname kinds.
enum AbcNameKind : BYTE {
    kAbcQName = 0x07,
    kAbcQNameA = 0x0D,
    kAbcRtqName = 0x0F,
    kAbcRtqNameA = 0x10,
    kAbcRtqNameL = 0x11,
    kAbcRtqNameLA = 0x12,
    kAbcMultiname = 0x09,
    kAbcMultinameA = 0x0E,
    kAbcMultinameL = 0x1B,
    kAbcMultinameLA = 0x1C,
    kAbcTypeName = 0x1D,
};

// Trait kinds (the low nibble of a trait's kind byte).
enum AbcTraitKind : BYTE {
    kAbcTraitSlot = 0,
    kAbcTraitMethod = 1,
    kAbcTraitGetter = 2,
    kAbcTraitSetter = 3,
    kAbcTraitClass = 4,
    kAbcTraitFunction = 5,
    kAbcTraitConst = 6,
};

// Kinds of a constant value (a slot's default, an optional parameter's).
enum AbcValueKind : BYTE {
    kAbcValueUndefined = 0x00,
    kAbcValueUtf8 = 0x01,
    kAbcValueInt = 0x03,
    kAbcValueUint = 0x04,
    kAbcValueDouble = 0x06,
    kAbcValueFalse = 0x0A,
    kAbcValueTrue = 0x0B,
    kAbcValueNull = 0x0C,
};

struct SAbcNamespace {
    BYTE nKind = kAbcPackageNs;
    DWORD nName = 0;  // strings
};

struct SAbcMultiname {
    BYTE nKind = kAbcQName;
    DWORD nNamespace = 0;  // QName: namespaces
    DWORD nName = 0;       // QName, RTQName, Multiname: strings; TypeName: multinames
    DWORD nSet = 0;        // Multiname, MultinameL: namespace sets
    std::vector<DWORD> params;  // TypeName: multinames
    // The name is known only at run time, from the stack.
    bool RuntimeName() const { return nKind == kAbcRtqNameL || nKind == kAbcRtqNameLA || nKind == kAbcMultinameL || nKind == kAbcMultinameLA; }
    bool RuntimeNamespace() const { return nKind == kAbcRtqName || nKind == kAbcRtqNameA || nKind == kAbcRtqNameL || nKind == kAbcRtqNameLA; }
};

// The index of the body a method has none of (a native method's).
constexpr DWORD kAbcNoBody = 0xFFFFFFFF;

struct SAbcMethod {
    DWORD nParams = 0;
    DWORD nName = 0;  // strings
    BYTE nFlags = 0;
    DWORD nBody = kAbcNoBody;  // bodies
};

struct SAbcTrait {
    DWORD nName = 0;  // multinames, a QName
    BYTE nKind = kAbcTraitSlot;
    DWORD nSlot = 0;   // slot_id or disp_id
    DWORD nIndex = 0;  // Slot, Const: type name; Class: classes; Function, Method, Getter, Setter: methods
    DWORD nValue = 0;  // Slot, Const: the default's index in the pool of nValueKind
    BYTE nValueKind = kAbcValueUndefined;
};

struct SAbcInstance {
    DWORD nName = 0;   // multinames, a QName
    DWORD nSuper = 0;  // multinames; 0 for none
    BYTE nFlags = 0;
    DWORD nInit = 0;   // methods: the constructor
    std::vector<SAbcTrait> traits;
};

struct SAbcClass {
    DWORD nInit = 0;  // methods: the static initialiser
    std::vector<SAbcTrait> traits;
};

struct SAbcScript {
    DWORD nInit = 0;  // methods
    std::vector<SAbcTrait> traits;
};

struct SAbcException {
    DWORD nFrom = 0;
    DWORD nTo = 0;
    DWORD nTarget = 0;
    DWORD nType = 0;  // multinames
    DWORD nVar = 0;   // multinames
};

struct SAbcBody {
    DWORD nMethod = 0;
    DWORD nMaxStack = 0;
    DWORD nLocals = 0;
    DWORD nInitScope = 0;
    DWORD nMaxScope = 0;
    std::vector<BYTE> code;
    std::vector<SAbcException> exceptions;
    std::vector<SAbcTrait> traits;
    // kAbcOk when every instruction of code is whole and known, its indexes
    // in their tables and its branches on instructions; else what is wrong
    // at nBadAt, and nothing of the code may run.
    AbcError error = kAbcOk;
    DWORD nBadAt = 0;
};

struct SAbcFile {
    WORD nMinor = 0;
    WORD nMajor = 0;
    std::vector<std::int32_t> ints;
    std::vector<std::uint32_t> uints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<SAbcNamespace> namespaces;
    std::vector<std::vector<DWORD>> namespaceSets;  // namespaces
    std::vector<SAbcMultiname> multinames;
    std::vector<SAbcMethod> methods;
    std::vector<SAbcInstance> instances;  // one per class
    std::vector<SAbcClass> classes;
    std::vector<SAbcScript> scripts;
    std::vector<SAbcBody> bodies;

    // A multiname's local name: "" for one known only at run time, and for
    // "any" (index 0).
    const std::string& Name(DWORD multiname) const;
    // A QName's namespace name ("flash.media", "" for the unnamed package);
    // "" for other kinds.
    const std::string& NamespaceName(DWORD multiname) const;
};

// Reads and checks a whole abcFile: the DoABC tag's body after its flags
// and name (DoABC2), or the whole body of the older DoABC. On kAbcOk the
// file is whole; else *at is the byte the fault was found at and *abc holds
// nothing to run.
AbcError ReadAbcFile(const BYTE* bytes, size_t size, SAbcFile* abc, size_t* at);

// Where the abcFile of a DoABC2 body (Flags u32, a NUL-terminated name)
// starts; false when the name runs to the end.
bool AbcStart(const BYTE* bytes, size_t size, size_t* start);
