// CModalOwner: keeps a window disabled for as long as any modal run of the
// program (a dialog, a message box, a common dialog) stands over it, whatever
// order those runs end in and whichever threads run them.
#pragma once

#include <windows.h>

// The system's modal runs enable their owner on their way out, also when
// another run still stands over it (a worker's message box closed while a
// dialog is open would hand the window back behind the dialog). Every modal
// run of the program over a window holds one of these: the first disables
// the window, the last gives it back the state it had before the first, and
// one that ends while others remain disables it again.
class CModalOwner {
public:
    // Disables owner (a top-level window, or NULL for none).
    explicit CModalOwner(HWND owner);
    ~CModalOwner() { End(); }
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;

    // Ends this run over the owner before the object goes (once).
    void End();

private:
    HWND m_hOwner;
    BOOL m_bCounted;        // FALSE only when too many windows own runs at once
    BOOL m_bEnabledBefore;  // for an uncounted run

};
