// The event sounds of one render, decoded when first started. A sound that
// plays is shared by its voices, so it is never decoded twice at once. Of
// the sounds that have stopped, the most recently started are kept, up to a
// budget of bytes, for when they start again. A movie of many long sounds
// then holds only those that play, while a short sound started thousands of
// times is decoded once. A sound that decodes to more than a limit is held
// by none: each voice decodes it as it plays.
#pragma once

#include "decoded_sound.h"

#include <map>
#include <memory>

class CDecodedSounds {
public:
    CDecodedSounds(CRawFile& file, size_t budget, size_t wholeLimit = ~size_t(0))
        : m_file(file), m_nBudget(budget), m_nWholeLimit(wholeLimit)
    {
    }

    // The sound decoded, or for one past the limit, its rate and channels
    // only, known to be decoded as it plays. nullptr when it does not
    // decode; *first is then true the first time that sound is asked for.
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
    size_t m_nWholeLimit;  // bytes of the longest sound decoded whole
    size_t m_nKept = 0;  // bytes of the sounds held here
    unsigned long long m_nClock = 0;
    std::map<WORD, SEntry> m_entries;
};
