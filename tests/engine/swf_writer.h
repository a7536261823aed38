// A tiny SWF writer for the engine tests: each fixture is built from the
// bytes that the test names, so a test shows what it feeds the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// "78 00 05" -> {0x78, 0x00, 0x05}.
Bytes Hex(const std::string& text);
Bytes Text(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes Repeat(std::uint8_t value, std::size_t count);

// A FrameSize RECT with the given Nbits and edges in twips.
Bytes Rect(int nbits, std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax);

// A tag: the short header when the length fits in 6 bits and longForm is
// false, else the long one.
Bytes Tag(int code, const Bytes& body, bool longForm = false);
// A tag header claiming a length that the bytes that follow need not have.
Bytes TagHeader(int code, std::uint32_t length, bool longForm);

// Sound tag bodies: the leading bytes the extractor leaves out, then data.
Bytes StreamBlock(const Bytes& mp3);                    // SampleCount, SeekSamples
Bytes DefineSound(std::uint16_t id, const Bytes& mp3);  // id, format, SampleCount, SeekSamples

enum : int { kEnd = 0, kShowFrame = 1, kDefineSound = 14, kSoundStreamHead = 18, kSoundStreamBlock = 19, kDefineSprite = 39 };

struct MovieHeader {
    std::uint8_t version = 6;
    Bytes rect = Hex("78 00 05 5F 00 00 0F A0 00");  // 550 x 400 pixels
    Bytes rate = Hex("00 0C");                       // 12 frames a second
    std::uint16_t frameCount = 1;
};

// A plain "FWS" movie: header with the right FileLength, then the tags.
Bytes PlainMovie(const MovieHeader& header, const Bytes& tags);
// The same movie stored "CWS": the body after byte 8 zlib-compressed.
Bytes Compress(const Bytes& plain);

struct LzmaOptions {
    bool endMarker = true;
    std::uint32_t dictionary = 1 << 16;
    // The dictionary size the properties claim: the real one unless a test
    // makes them lie.
    std::uint32_t propertiesDictionary = 1 << 16;
};
// The same movie stored "ZWS": the length of the LZMA data, the 5 bytes of
// LZMA properties, then the body LZMA-compressed.
Bytes CompressLzma(const Bytes& plain, const LzmaOptions& options);
Bytes CompressLzma(const Bytes& plain);
