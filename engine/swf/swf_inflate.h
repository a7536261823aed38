// Inflation of a compressed movie into its plain form.
#pragma once

#include "raw_file.h"

// The largest plain movie: its length must fit the header's 32-bit FileLength.
constexpr unsigned long long kMaxPlainSwfLength = 0xFFFFFFFFull;

// Reads the movie in source from its start and writes its plain form to
// destination: the 8-byte header with the first byte made 'F', then the body
// inflated, in chunks, so that memory use does not depend on the movie.
// Results: 0 (Z_OK) on success, and when the movie is already plain (nothing
// is written then); -1 when the source is shorter than 8 bytes or a write
// fails; Z_DATA_ERROR when the body is not a complete zlib stream;
// Z_BUF_ERROR when the plain movie would exceed kMaxPlainSwfLength;
// Z_MEM_ERROR when memory runs out. A body cut short gives Z_DATA_ERROR
// too, with what it inflated to written and *cutShort set (when given).
int InflateSwf(CRawFile& source, CRawFile& destination, bool* cutShort = nullptr);
