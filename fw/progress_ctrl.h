// CProgressCtrl: a progress bar.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

// Wraps the progress bar messages as typed calls; the range and position live in the control's
// window, not in this object.
class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) {
        // The message packs both bounds into one LPARAM with 16 bits each, so a bound of 100000
        // would arrive here as -31072; such ranges need SetRange32.
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
    }
    void SetRange32(int lower, int upper) {
        SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    void GetRange(int& lower, int& upper) const {
        PBRANGE range = {};
        // The bounds come back through the structure; FALSE only selects which limit is also
        // returned, and that value is dropped.
        SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        lower = range.iLow;
        upper = range.iHigh;
    }
    // Returns the previous position.
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0)); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS, 0, 0)); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta), 0)); }
};
