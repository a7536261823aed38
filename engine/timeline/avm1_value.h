// The one value type of the AVM1 machine, and the conversions between its
// kinds as a player makes them. Beside the language's own undefined stands
// unknown: a value the movie alone does not decide (what a viewer does, or
// what code not followed may have set). Anything made from an unknown is
// unknown; only a decision on one stops a script.
#pragma once

#include "tag_walk.h"

#include <string>

struct SAvmValue {
    enum Kind : BYTE { kUnknown, kUndefined, kNull, kBoolean, kNumber, kString, kObject, kTimeline };
    Kind kind = kUndefined;
    // Known, but read off the clock or made from what was: a decision on it
    // is a wait on the clock.
    bool bClock = false;
    double number = 0;  // kNumber; kBoolean 0 or 1
    std::string text;   // kString
    unsigned nRef = 0;  // kObject: the heap's; kTimeline: the host's

    static SAvmValue Unknown() { return Make(kUnknown); }
    static SAvmValue Null() { return Make(kNull); }
    static SAvmValue Boolean(bool value)
    {
        SAvmValue v = Make(kBoolean);
        v.number = value ? 1 : 0;
        return v;
    }
    static SAvmValue Number(double value)
    {
        SAvmValue v = Make(kNumber);
        v.number = value;
        return v;
    }
    static SAvmValue String(std::string value)
    {
        SAvmValue v = Make(kString);
        v.text = std::move(value);
        return v;
    }
    static SAvmValue Ref(Kind kind, unsigned ref)
    {
        SAvmValue v = Make(kind);
        v.nRef = ref;
        return v;
    }
    bool Known() const { return kind != kUnknown; }

private:
    static SAvmValue Make(Kind kind)
    {
        SAvmValue v;
        v.kind = kind;
        return v;
    }
};

// The conversions of primitive values; objects and timelines are the
// machine's to turn into primitives first (an object is NaN and true). The
// movie's version changes a few: before 7, undefined is "" and 0, and a
// string is true when it is a number other than 0.
double ToNumber(const SAvmValue& value, int version);
bool ToBoolean(const SAvmValue& value, int version);
std::string ToString(const SAvmValue& value, int version);
// Equals2 of two primitives, StrictEquals of any two.
bool LooseEquals(const SAvmValue& a, const SAvmValue& b, int version);
bool StrictEquals(const SAvmValue& a, const SAvmValue& b);
// Less2: 1 true, 0 false, -1 undefined (a NaN was compared).
int Less(const SAvmValue& a, const SAvmValue& b, int version);
// The key names are kept under: before version 7 names are the same
// whatever their case.
std::string NameKey(const std::string& name, int version);
