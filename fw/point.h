// CPoint: a POINT with constructors.
#pragma once

#include <windows.h>

// Adds construction, conversion from a plain POINT and comparison by both coordinates to POINT,
// with no data of its own.
class CPoint : public POINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT pt) { x = pt.x; y = pt.y; }

    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
};
