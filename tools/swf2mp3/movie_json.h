// The --json line of a movie: one JSON object, valid whatever bytes the
// movie and its names hold.
#pragma once

#include <string>

struct MovieResult;

// {"No": ..., "File": ..., ... "Path": ..., "signature": ..., "outcome":
// [...], "failure": ..., "sounds": [{"kind", "id", "name", "format",
// "rate", "channels", "bits", "samples", "seconds", "file"}, ...]}
std::string MovieJsonLine(const MovieResult& result);
