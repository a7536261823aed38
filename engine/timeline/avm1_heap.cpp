/*
 * Stores AVM1 objects and their members under refs that count from 1, so that 0 can mean no
 * object. Names go through NameKey with the movie's version on every read, write and removal. Find
 * climbs from an object to its prototypes, while Set and Remove touch only the object named.
 */
#include "avm1_heap.h"

#include "avm1_bounds.h"

namespace {

// A __proto__ chain longer than this is taken to end there: a script may
// make one that loops.
constexpr int kMaxProtoChain = 64;

}  // namespace

unsigned CAvmHeap::New(SAvmObject::Kind kind)
{
    if (m_objects.size() >= kMaxObjects)
        return 0;
    m_objects.emplace_back();
    m_objects.back().kind = kind;
    return static_cast<unsigned>(m_objects.size());
}

const SAvmValue* CAvmHeap::Find(unsigned ref, const std::string& name)
{
    const std::string key = NameKey(name, m_nVersion);
    for (int i = 0; i < kMaxProtoChain && Valid(ref); ++i) {
        const SAvmObject& object = Object(ref);
        const auto found = object.members.find(key);
        if (found != object.members.end())
            return &found->second;
        ref = object.nProto;
    }
    return nullptr;
}

bool CAvmHeap::Set(unsigned ref, const std::string& name, const SAvmValue& value)
{
    if (!Valid(ref))
        return true;
    std::map<std::string, SAvmValue>& members = Object(ref).members;
    const std::string key = NameKey(name, m_nVersion);
    const auto found = members.find(key);
    if (found != members.end()) {
        found->second = value;
        return true;
    }
    // Only a new name counts against the bound; overwriting an existing member above succeeds even
    // when the bound is reached.
    if (m_nMembers >= kMaxMembers)
        return false;
    ++m_nMembers;
    members.emplace(key, value);
    return true;
}

bool CAvmHeap::Remove(unsigned ref, const std::string& name)
{
    if (!Valid(ref))
        return false;
    return Object(ref).members.erase(NameKey(name, m_nVersion)) != 0;
}
