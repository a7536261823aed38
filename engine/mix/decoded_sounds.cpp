/*
 * Hands out decoded event sounds by id and bounds the memory used to keep them. Get tries the kept
 * pointer, then the weak one, which still works while a voice holds the sound, and decodes only
 * when both are empty. A sound newly kept adds to the total, and Trim then releases those asked
 * for longest ago.
 */
#include "decoded_sounds.h"

namespace {

size_t BytesOf(const SDecodedSound& sound)
{
    return sound.samples.size() * sizeof(short);
}

}  // namespace

std::shared_ptr<const SDecodedSound> CDecodedSounds::Get(const SSoundDefinition& sound, bool* first)
{
    *first = false;
    SEntry& entry = m_entries[sound.nId];
    entry.nUsed = ++m_nClock;
    if (entry.bUndecodable)
        return nullptr;
    if (entry.kept)
        return entry.kept;
    std::shared_ptr<const SDecodedSound> decoded = entry.any.lock();
    if (!decoded) {
        decoded = DecodeEventSound(m_file, sound, m_nWholeLimit);
        if (!decoded) {
            entry.bUndecodable = true;
            *first = true;
            return nullptr;
        }
        entry.any = decoded;
    }
    entry.kept = decoded;
    m_nKept += BytesOf(*decoded);
    // A sound larger than the whole budget is itself let go here; the local pointer keeps it alive
    // for the caller.
    Trim();
    return decoded;
}

void CDecodedSounds::Trim()
{
    while (m_nKept > m_nBudget) {
        SEntry* oldest = nullptr;
        for (auto& entry : m_entries) {
            // A sound decoded as it plays holds no samples here: it stays
            // known as such.
            if (entry.second.kept && BytesOf(*entry.second.kept) > 0 &&
                (oldest == nullptr || entry.second.nUsed < oldest->nUsed))
                oldest = &entry.second;
        }
        if (oldest == nullptr)
            return;
        m_nKept -= BytesOf(*oldest->kept);
        oldest->kept.reset();
    }
}
