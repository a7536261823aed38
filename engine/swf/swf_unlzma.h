// Decoding of an LZMA-compressed ("ZWS") movie into its plain form, with
// liblzma.
#pragma once

#include "buffer_sizes.h"
#include "raw_file.h"

// The largest LZMA dictionary a movie may make the decoder hold. Authoring
// tools write a few MiB and xz's largest preset uses 64 MiB; the decoder
// never needs more dictionary than the movie is long, so a larger claim is
// first cut to the movie's declared length and fails only when that is
// still above the cap. The fuzz build divides it like the buffers: a few KB
// of input seldom decode to more, and a movie that claims megabytes then
// fails as a huge claim does, instead of mapping them for every run.
constexpr DWORD kMaxSwfLzmaDictionary = (64u << 20) / BRINDLEPOT_BUFFER_DIVISOR;

// Results, with the meanings (and values) of zlib's codes in InflateSwf, so
// that a caller reads both alike.
enum : int {
    kUnlzmaOk = 0,
    kUnlzmaWriteFailed = -1,
    kUnlzmaDataError = -3,           // damaged or cut short, or properties that are no LZMA's
    kUnlzmaMemError = -4,            // a dictionary above the cap, or memory ran out
    kUnlzmaTooLong = -5,             // the plain movie would exceed kMaxPlainSwfLength
};

// Reads the "ZWS" movie in source from its start and writes its plain form
// to destination: "FWS", the version and FileLength as stored, then the
// decoded body, in chunks, so that memory use does not depend on the movie.
// Layout of the source: "ZWS", version, UI32 FileLength (of the whole plain
// movie), UI32 length of the compressed data (not needed: the data runs to
// its end marker or to FileLength, whichever comes first), 5 bytes of LZMA
// properties, then the raw LZMA data. A FileLength that leaves no room for
// a body means nothing, so the end marker alone ends the data then.
int UnlzmaSwf(CRawFile& source, CRawFile& destination);
