/*
 * Converts the tagged values of the ActionScript 3 machine to numbers, truth, text and 32-bit
 * integers. The first three report failure through their return value, so a caller must test it
 * before using the output: an object has a truth but no number or text, and an unknown has none of
 * the three. ToText hands numbers to NumberText, while ToInt32 takes a number already converted.
 */
#include "as3_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

bool ToNumber(const SAs3Value& value, double* number)
{
    switch (value.kind) {
    case SAs3Value::kNumber:
    case SAs3Value::kBoolean:
        *number = value.number;
        return true;
    case SAs3Value::kUndefined:
        *number = std::nan("");
        return true;
    case SAs3Value::kNull:
        *number = 0;
        return true;
    case SAs3Value::kString: {
        // Only a string that is wholly a number; others are left unknown.
        if (value.text.empty())
            return *number = 0, true;
        // strtod stops at the first character it cannot use, so "12px" leaves end at the p and the
        // call returns false, though *number already holds 12.
        char* end = nullptr;
        *number = std::strtod(value.text.c_str(), &end);
        return end != nullptr && *end == '\0';
    }
    default:
        return false;
    }
}

bool ToBoolean(const SAs3Value& value, bool* truth)
{
    switch (value.kind) {
    case SAs3Value::kUndefined:
    case SAs3Value::kNull:
        *truth = false;
        return true;
    case SAs3Value::kBoolean:
    case SAs3Value::kNumber:
        *truth = value.number != 0 && !std::isnan(value.number);
        return true;
    case SAs3Value::kString:
        *truth = !value.text.empty();
        return true;
    case SAs3Value::kObject:
        *truth = true;
        return true;
    default:
        return false;
    }
}

std::string NumberText(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    if (number == 0)
        return "0";
    char text[32];
    if (std::fabs(number) < 1e15 && number == std::floor(number))
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.15g", number);
    return text;
}

bool ToText(const SAs3Value& value, std::string* text)
{
    switch (value.kind) {
    case SAs3Value::kString: *text = value.text; return true;
    case SAs3Value::kNumber: *text = NumberText(value.number); return true;
    case SAs3Value::kBoolean: *text = value.number != 0 ? "true" : "false"; return true;
    case SAs3Value::kNull: *text = "null"; return true;
    case SAs3Value::kUndefined: *text = "undefined"; return true;
    default: return false;
    }
}

std::int32_t ToInt32(double number)
{
    if (std::isnan(number) || std::isinf(number))
        return 0;
    // fmod keeps the sign, so a negative remainder is lifted into 0 to 4294967295 first: -1
    // becomes 4294967295, which read as a signed 32-bit value is -1 again.
    const double wrapped = std::fmod(std::trunc(number), 4294967296.0);
    const double positive = wrapped < 0 ? wrapped + 4294967296.0 : wrapped;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(positive));
}
