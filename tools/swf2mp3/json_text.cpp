/*
 * Builds JSON text by appending to strings. The array writer passes each element through the
 * string writer, which walks its input one UTF-8 character at a time, and numbers are printed in
 * fixed point and then trimmed.
 */
#include "json_text.h"

#include <cmath>
#include <cstdio>

#include "utf8_text.h"

std::string JsonString(const std::string& bytes)
{
    std::string json = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8CharLength(bytes, i);
        // No valid character starts here. Stepping a single byte keeps the loop moving and lets a
        // good character right after it survive.
        if (length == 0) {
            json += "\xEF\xBF\xBD";  // U+FFFD
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json.append(bytes, i, length);
        }
        i += length;
    }
    return json + "\"";
}

std::string JsonStrings(const std::vector<std::string>& texts)
{
    std::string json = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        json += (i > 0 ? "," : "") + JsonString(texts[i]);
    return json + "]";
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string number = text;
    // 2.500000 becomes 2.5; the point stops the loop, so 10.000000 ends as 10, not 1.
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    // -0.0000001 rounds to -0.000000, which trims to -0.
    return number == "-0" ? "0" : number;
}
