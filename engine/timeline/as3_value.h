// The values of the ActionScript 3 machine: one tagged type for what its
// stacks, registers and fields hold, and the conversions of the language on
// the values the machine knows. A value it cannot know (the stage, the
// mouse, what a player's object it does not model gives) is kUnknown and
// says what it stands for, so that a decision on it can be named.
#pragma once

#include "raw_file.h"

#include <cstdint>
#include <string>

struct SAs3Value {
    enum Kind : BYTE { kUndefined, kNull, kBoolean, kNumber, kString, kObject, kUnknown };
    Kind kind = kUndefined;
    double number = 0;  // kNumber, kBoolean (0 or 1)
    std::string text;   // kString; kUnknown: what it stands for, as the script names it
    unsigned nObject = 0;  // kObject: index into the objects

    static SAs3Value Number(double value)
    {
        SAs3Value v;
        v.kind = kNumber;
        v.number = value;
        return v;
    }
    static SAs3Value Boolean(bool value)
    {
        SAs3Value v;
        v.kind = kBoolean;
        v.number = value ? 1 : 0;
        return v;
    }
    static SAs3Value String(std::string value)
    {
        SAs3Value v;
        v.kind = kString;
        v.text = std::move(value);
        return v;
    }
    // A script that keeps reading members of an unknown value would grow
    // its name without end: past kMaxUnknownName bytes it is cut.
    static constexpr size_t kMaxUnknownName = 96;
    static SAs3Value Unknown(std::string what)
    {
        SAs3Value v;
        v.kind = kUnknown;
        if (what.size() > kMaxUnknownName) {
            what.resize(kMaxUnknownName);
            what += "...";
        }
        v.text = std::move(what);
        return v;
    }
    static SAs3Value Object(unsigned index)
    {
        SAs3Value v;
        v.kind = kObject;
        v.nObject = index;
        return v;
    }
};

// The conversions, false where the value is not known well enough: a
// string that is not wholly a number, an object, an unknown.
bool ToNumber(const SAs3Value& value, double* number);
bool ToBoolean(const SAs3Value& value, bool* truth);
bool ToText(const SAs3Value& value, std::string* text);
// A number as the language writes it (to 15 significant digits): NaN,
// Infinity, integers without a point. AVM1 writes numbers the same way.
std::string NumberText(double number);
// ToInt32 of the language: modulo 2^32, NaN and infinities 0.
std::int32_t ToInt32(double number);
