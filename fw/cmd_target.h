// CCmdTarget: the base of everything that has a message map (windows and the
// application object).
#pragma once

#include <windows.h>

class CCmdTarget {
public:
    CCmdTarget() {}
    virtual ~CCmdTarget() {}
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // The message map: TRUE when an entry handled the message, its result in
    // *result. A class's map runs its own entries and then its base class's.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};
