// The objects AVM1 scripts make and keep: plain objects and arrays, the
// scripts' own functions, the player's built-in functions, Sound objects,
// and the variables of each timeline. All of them count against the bounds
// on objects and members; a ref is never reused.
#pragma once

#include "action_reader.h"
#include "avm1_value.h"
#include "script_host.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A function of the script's own: its body lies in the movie's script bytes,
// which outlive every run.
struct SAvmFunction {
    const BYTE* pCode = nullptr;
    size_t nSize = 0;
    std::vector<std::string> params;
    std::vector<BYTE> paramRegisters;  // DefineFunction2: a register for each, 0 for a name
    bool bFunction2 = false;
    WORD nFlags = 0;         // DefineFunction2's preloads and suppressions
    unsigned nRegisters = 0;  // DefineFunction2's register count
    TimelineRef scope = 0;    // the timeline it was defined on
    std::shared_ptr<const std::vector<std::string>> pool;  // the constant pool it was defined with
    std::shared_ptr<const SCheckedScript> checked;          // its body, checked at its first call
};

struct SAvmObject {
    enum Kind : BYTE { kPlain, kFunction, kNative, kSound };
    Kind kind = kPlain;
    std::map<std::string, SAvmValue> members;  // by NameKey
    unsigned nProto = 0;                       // __proto__, 0 for none
    std::unique_ptr<SAvmFunction> function;    // kFunction
    int nNative = 0;                           // kNative: which built-in
    // kSound: the group it speaks for and the sound attached to it.
    unsigned nGroup = 0;
    std::string sound;
};

class CAvmHeap {
public:
    explicit CAvmHeap(int version) : m_nVersion(version) {}
    // A new object's ref; 0 when no more can be made.
    unsigned New(SAvmObject::Kind kind);
    SAvmObject& Object(unsigned ref) { return m_objects[ref - 1]; }
    bool Valid(unsigned ref) const { return ref >= 1 && ref <= m_objects.size(); }
    // A member by name, looked for along the __proto__ chain; null when
    // none has it.
    const SAvmValue* Find(unsigned ref, const std::string& name);
    // false when a new member would pass the bound.
    bool Set(unsigned ref, const std::string& name, const SAvmValue& value);
    bool Remove(unsigned ref, const std::string& name);
    int Version() const { return m_nVersion; }

private:
    int m_nVersion;
    std::deque<SAvmObject> m_objects;  // a deque: an object stays where it is while others are made
    size_t m_nMembers = 0;
};
