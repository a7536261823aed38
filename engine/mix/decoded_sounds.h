// The event sounds of one render, decoded when first started. A sound that
// plays is shared by its voices, so it is never decoded twice at once. Of
// the sounds that have stopped, the most recently started are kept, up to a
// budget of bytes, for when they start again. A movie of many long sounds
// then holds only those that play, while a short sound started thousands of
// times is decoded once.
#pragma once

#include "decoded_sound.h"

#include <map>
#include <memory>

class CDecodedSounds {
public:
    CDecodedSounds(CRawFile& file, size_t budget) : m_file(file), m_nBudget(budget) {}

    // The sound decoded. nullptr when it does not decode; *first is then
    // true the first time that sound is asked for.
    std::shared_ptr<const SDecodedSound> Get(const SSoundDefinition& sound, bool* first);

private:
    struct SEntry {
        std::weak_ptr<const SDecodedSound> any;    // while some voice holds it
        std::shared_ptr<const SDecodedSound> kept;  // held here, within the budget
        unsigned long long nUsed = 0;              // when it was last asked for
        bool bUndecodable = false;
    };
    // Lets go of the least recently used sounds held here until those left
    // fit the budget.
    void Trim();

    CRawFile& m_file;
    size_t m_nBudget;
    size_t m_nKept = 0;  // bytes of the sounds held here
    unsigned long long m_nClock = 0;
    std::map<WORD, SEntry> m_entries;
};
