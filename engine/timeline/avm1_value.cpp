/*
 * Converts values to numbers, booleans and strings and compares them, with the movie's version
 * choosing between older and newer rules. StringToNumber does the parsing for ToNumber, and for
 * ToBoolean before version 7. LooseEquals hands two values of one kind to StrictEquals and takes
 * other primitives through ToNumber, as Less does unless both sides are strings. Nothing is kept
 * between calls.
 */
#include "avm1_value.h"

#include "as3_value.h"  // NumberText, the same for both machines
#include "ascii_case.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A string as a number: decimal with an optional exponent, or 0x hex;
// blanks around it are allowed, anything else makes NaN.
double StringToNumber(const std::string& text, int version)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (begin == end)
        return version < 7 ? 0 : nan;
    const std::string body = text.substr(begin, end - begin);
    char* stop = nullptr;
    // A bare "0x" is too short for this branch and becomes NaN at the character check below.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        const unsigned long long value = std::strtoull(body.c_str() + 2, &stop, 16);
        // The low 32 bits are read as a signed int, so "0xFFFFFFFF" gives -1.
        return *stop == '\0' ? static_cast<double>(static_cast<int>(static_cast<unsigned>(value))) : nan;
    }
    if (body == "Infinity" || body == "+Infinity")
        return std::numeric_limits<double>::infinity();
    if (body == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    // strtod also takes "inf", "nan" and hex floats, which a player does not.
    for (char c : body) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return nan;
    }
    const double value = std::strtod(body.c_str(), &stop);
    // Text such as "1e" or "1-2" passes the character check, but strtod stops before its end, so
    // it is NaN here.
    return *stop == '\0' ? value : nan;
}

}  // namespace

double ToNumber(const SAvmValue& value, int version)
{
    switch (value.kind) {
    case SAvmValue::kNumber:
    case SAvmValue::kBoolean:
        return value.number;
    case SAvmValue::kString:
        return StringToNumber(value.text, version);
    case SAvmValue::kNull:
    case SAvmValue::kUndefined:
        return version < 7 ? 0 : std::numeric_limits<double>::quiet_NaN();
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

bool ToBoolean(const SAvmValue& value, int version)
{
    switch (value.kind) {
    case SAvmValue::kNumber:
    case SAvmValue::kBoolean:
        // NaN compares unequal to 0, so it has to be ruled out separately to count as false.
        return value.number != 0 && !std::isnan(value.number);
    case SAvmValue::kString: {
        if (version >= 7)
            return !value.text.empty();
        // Before version 7 "0" and "abc" are both false; from 7 on both are true, as neither is
        // empty.
        const double number = StringToNumber(value.text, version);
        return number != 0 && !std::isnan(number);
    }
    case SAvmValue::kObject:
    case SAvmValue::kTimeline:
        return true;
    default:
        return false;
    }
}

std::string ToString(const SAvmValue& value, int version)
{
    switch (value.kind) {
    case SAvmValue::kNumber:
        return NumberText(value.number);
    case SAvmValue::kBoolean:
        return value.number != 0 ? "true" : "false";
    case SAvmValue::kString:
        return value.text;
    case SAvmValue::kNull:
        return "null";
    case SAvmValue::kUndefined:
        return version < 7 ? "" : "undefined";
    case SAvmValue::kObject:
        return "[object Object]";
    default:
        return std::string();
    }
}

bool StrictEquals(const SAvmValue& a, const SAvmValue& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case SAvmValue::kNumber:
    case SAvmValue::kBoolean:
        // NaN is not equal to itself here, as the language's own comparison has it.
        return a.number == b.number;
    case SAvmValue::kString:
        return a.text == b.text;
    case SAvmValue::kObject:
    case SAvmValue::kTimeline:
        return a.nRef == b.nRef;
    default:
        return true;
    }
}

bool LooseEquals(const SAvmValue& a, const SAvmValue& b, int version)
{
    const auto empty = [](const SAvmValue& v) { return v.kind == SAvmValue::kUndefined || v.kind == SAvmValue::kNull; };
    // Settled before any conversion: before version 7 null would otherwise become 0 and equal the
    // number 0.
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    if (a.kind == b.kind)
        return StrictEquals(a, b);
    if ((a.kind == SAvmValue::kObject || a.kind == SAvmValue::kTimeline) ||
        (b.kind == SAvmValue::kObject || b.kind == SAvmValue::kTimeline))
        return false;
    // A boolean true and the string "1" both become 1 and are equal; a NaN on either side gives
    // false.
    return ToNumber(a, version) == ToNumber(b, version);
}

int Less(const SAvmValue& a, const SAvmValue& b, int version)
{
    // Two strings compare byte by byte and not as numbers, so "10" is less than "9".
    if (a.kind == SAvmValue::kString && b.kind == SAvmValue::kString)
        return a.text < b.text ? 1 : 0;
    const double x = ToNumber(a, version);
    const double y = ToNumber(b, version);
    if (std::isnan(x) || std::isnan(y))
        return -1;
    return x < y ? 1 : 0;
}

std::string NameKey(const std::string& name, int version)
{
    // Names have to be stored and looked up through the same key, or before version 7 "Volume" and
    // "volume" would be two variables.
    return version >= 7 ? name : LowerAscii(name);
}
