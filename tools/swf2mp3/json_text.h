// Pieces of the --json lines: strings that are valid JSON whatever bytes
// they are made of.
#pragma once

#include <string>
#include <vector>

// A JSON string, quotes included. Valid UTF-8 is kept; each byte that is
// not part of it becomes U+FFFD; quotes, backslashes and control characters
// are escaped.
std::string JsonString(const std::string& bytes);
// A JSON array of strings.
std::string JsonStrings(const std::vector<std::string>& texts);
// A number as JSON writes it: no exponent for the values a sound has, no
// trailing zeros; 0 for what is not finite.
std::string JsonNumber(double value);
