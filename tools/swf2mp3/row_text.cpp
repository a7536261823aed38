// Escaping keeps every movie on one line with the same number of fields,
// whatever bytes its name holds.
#include "row_text.h"

#include <cstdio>

std::string EscapeField(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more, as in UTF-8 names, would be negative, pass
        // as below 0x20 and be escaped.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for four characters and the ending zero: byte 0x1B gives \x1B.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string JoinFields(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        // An empty field still gets its tab, so three fields always give two tabs.
        if (i > 0)
            line += '\t';
        line += EscapeField(fields[i]);
    }
    return line;
}
