// CModalOwner: a count of the modal runs over each owner window, shared by
// all threads.
#include "modal_owner.h"

namespace {

// One window that modal runs stand over. An entry stays after its last run,
// so that a run starting while the last one's EnableWindow is still on its
// way takes the state the window is going back to, not the one it has.
struct OwnerEntry {
    HWND hwnd;
    int runs;
    BOOL enabledWhenFree;    // the state to give back when no run is left
    unsigned long decision;  // raised by every start and end of a run
    int applying;            // starts and ends whose EnableWindow is not done
};

// The program's owners are its main window and a dialog or two in the tests.
const int kMaxOwners = 16;
OwnerEntry g_owners[kMaxOwners];
SRWLOCK g_lock = SRWLOCK_INIT;

class COwnersLock {
public:
    COwnersLock() { ::AcquireSRWLockExclusive(&g_lock); }
    ~COwnersLock() { ::ReleaseSRWLockExclusive(&g_lock); }
    COwnersLock(const COwnersLock&) = delete;
    COwnersLock& operator=(const COwnersLock&) = delete;
};

// The owner's entry, made when missing; NULL when the table is full. Under
// the lock.
OwnerEntry* EntryFor(HWND hwnd) {
    OwnerEntry* free = nullptr;
    for (OwnerEntry& entry : g_owners) {
        if (entry.hwnd == hwnd)
            return &entry;
        if (!free && (entry.hwnd == nullptr || (entry.runs == 0 && entry.applying == 0 && !::IsWindow(entry.hwnd))))
            free = &entry;
    }
    if (free)
        *free = {hwnd, 0, TRUE, 0, 0};
    return free;
}

// Gives the window the state the latest decision asks for. EnableWindow
// sends to the window's thread, so it runs outside the lock (that thread may
// be waiting for the lock); a decision made meanwhile by another thread is
// applied again here, so the last EnableWindow always carries the last
// decision.
void Apply(OwnerEntry* entry, HWND hwnd) {
    for (;;) {
        BOOL enable;
        unsigned long decision;
        {
            COwnersLock lock;
            enable = entry->runs == 0 ? entry->enabledWhenFree : FALSE;
            decision = entry->decision;
        }
        ::EnableWindow(hwnd, enable);
        COwnersLock lock;
        if (entry->decision == decision) {
            --entry->applying;
            return;
        }
    }
}

}  // namespace

CModalOwner::CModalOwner(HWND owner) : m_hOwner(owner), m_bCounted(FALSE), m_bEnabledBefore(FALSE) {
    if (!m_hOwner)
        return;
    m_bEnabledBefore = ::IsWindowEnabled(m_hOwner);
    OwnerEntry* entry;
    {
        COwnersLock lock;
        entry = EntryFor(m_hOwner);
        if (entry) {
            if (entry->runs == 0 && entry->applying == 0)
                entry->enabledWhenFree = ::IsWindowEnabled(m_hOwner);
            ++entry->runs;
            ++entry->decision;
            ++entry->applying;
        }
    }
    m_bCounted = entry != nullptr;
    if (entry)
        Apply(entry, m_hOwner);
    else
        ::EnableWindow(m_hOwner, FALSE);
}

void CModalOwner::End() {
    HWND owner = m_hOwner;
    if (!owner)
        return;
    m_hOwner = nullptr;
    if (!m_bCounted) {
        // The table was full: as a lone run would.
        ::EnableWindow(owner, m_bEnabledBefore);
        return;
    }
    OwnerEntry* entry;
    {
        COwnersLock lock;
        entry = EntryFor(owner);
        --entry->runs;
        ++entry->decision;
        ++entry->applying;
    }
    Apply(entry, owner);
}
