// The tab-separated line printed for each movie.
#pragma once

#include <string>
#include <vector>

// A text made safe for one field of a line: tab, line feed and carriage
// return become \t, \n and \r, other control characters \xHH. Backslashes
// are left alone, since they separate Windows paths.
std::string EscapeField(const std::string& text);

// The fields, each escaped, joined with tabs.
std::string JoinFields(const std::vector<std::string>& fields);
