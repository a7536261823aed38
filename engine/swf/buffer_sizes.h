// The sizes of the engine's file buffers. The fuzz build divides them
// (BRINDLEPOT_BUFFER_DIVISOR), so that inputs of a few KB cross their ends
// as large movies cross the full-sized ones.
#pragma once

#include "win32_api.h"

#ifndef BRINDLEPOT_BUFFER_DIVISOR
#define BRINDLEPOT_BUFFER_DIVISOR 1
#endif

// The tag cursor's read buffer.
constexpr DWORD kCursorBufferSize = 128 * 1024 / BRINDLEPOT_BUFFER_DIVISOR;
// An output file's write buffer.
constexpr DWORD kSinkBufferSize = 64 * 1024 / BRINDLEPOT_BUFFER_DIVISOR;
// The compressed input and the plain output chunks of decompression.
constexpr DWORD kDecompressChunk = 64 * 1024 / BRINDLEPOT_BUFFER_DIVISOR;
// The bytes of a non-MP3 sound gathered into packets for its decoder (ADPCM
// takes more when one of its blocks needs it).
constexpr DWORD kSoundBufferSize = 64 * 1024 / BRINDLEPOT_BUFFER_DIVISOR;
static_assert(kCursorBufferSize >= 16 && kSinkBufferSize >= 16 && kDecompressChunk >= 32, "buffers too small");
