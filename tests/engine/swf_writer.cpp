// The fixture writer: bit-packed RECTs, tag headers, sound bodies, movies.
#include "swf_writer.h"

#include <lzma.h>
#include <stdexcept>
#include <zlib.h>

// Spaces between bytes are optional, but each byte needs both its digits: a digit followed by a
// space is taken as a whole byte. Text that is not hexadecimal makes std::stoul throw, so a
// mistyped fixture fails its test.
Bytes Hex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Repeat(std::uint8_t value, std::size_t count)
{
    return Bytes(count, value);
}

// Packs the bits from the highest down, with no gap between fields. Rect(15, 0, 11000, 0, 8000)
// takes 5 + 4 * 15 = 65 bits, so 9 bytes, the last 7 bits staying zero: 78 00 05 5F 00 00 0F A0
// 00. Only the low 5 bits of nbits are stored, so it must lie in 0 to 31 to match the width used
// for the edges.
Bytes Rect(int nbits, std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax)
{
    Bytes bytes;
    int used = 0;
    auto put = [&](std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << (7 - used % 8));
            ++used;
        }
    };
    put(static_cast<std::uint32_t>(nbits), 5);
    // The cast keeps the two's complement pattern, so the low nbits of a negative edge are its
    // signed form.
    for (std::int32_t edge : {xmin, xmax, ymin, ymax})
        put(static_cast<std::uint32_t>(edge), nbits);
    return bytes;
}

Bytes TagHeader(int code, std::uint32_t length, bool longForm)
{
    // 0x3F in the length bits marks the long form, so a body of exactly 63 bytes can't use the
    // short one.
    const bool isLong = longForm || length >= 0x3F;
    // Code 19 with length 2 gives 0x04C2, stored low byte first as C2 04.
    const std::uint16_t head = static_cast<std::uint16_t>((code << 6) | (isLong ? 0x3F : length));
    Bytes bytes = {static_cast<std::uint8_t>(head), static_cast<std::uint8_t>(head >> 8)};
    if (isLong) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    return bytes;
}

Bytes Tag(int code, const Bytes& body, bool longForm)
{
    return Concat({TagHeader(code, static_cast<std::uint32_t>(body.size()), longForm), body});
}

Bytes StreamBlock(const Bytes& mp3)
{
    // The count 40 02 is 576 samples, low byte first, followed by a zero seek.
    return Concat({Hex("40 02 00 00"), mp3});
}

Bytes DefineSound(std::uint16_t id, const Bytes& mp3)
{
    return Concat({{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)}, Hex("2E 40 02 00 00 00 00"), mp3});
}

Bytes PlainMovie(const MovieHeader& header, const Bytes& tags)
{
    const Bytes frameCount = {static_cast<std::uint8_t>(header.frameCount),
                              static_cast<std::uint8_t>(header.frameCount >> 8)};
    Bytes movie = Concat({Text("FWS"), {header.version}, Hex("00 00 00 00"), header.rect, header.rate, frameCount, tags});
    const auto length = static_cast<std::uint32_t>(movie.size());
    // FileLength counts the whole movie, header included, so it can be filled in only once
    // everything is joined.
    for (int i = 0; i < 4; ++i)
        movie[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return movie;
}

Bytes Compress(const Bytes& plain)
{
    // The first 8 bytes stay uncompressed, so plain must hold at least those. FileLength is among
    // them and keeps giving the uncompressed size.
    uLongf size = compressBound(static_cast<uLong>(plain.size() - 8));
    Bytes body(size);
    if (compress2(body.data(), &size, plain.data() + 8, static_cast<uLong>(plain.size() - 8), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    // compress2 has replaced the bound in size with the bytes it really wrote.
    body.resize(size);
    Bytes movie(plain.begin(), plain.begin() + 8);
    movie[0] = 'C';
    return Concat({movie, body});
}

Bytes CompressLzma(const Bytes& plain, const LzmaOptions& options)
{
    lzma_options_lzma lzma;
    // Unlike the other liblzma calls here, this one returns true on failure.
    if (lzma_lzma_preset(&lzma, 6))
        throw std::runtime_error("no LZMA preset");
    lzma.dict_size = options.dictionary;
    // The extended filter writes the end marker only when asked to.
    lzma.ext_flags = options.endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &lzma}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes body(plain.size() + plain.size() / 2 + 1024);
    std::size_t size = 0;
    if (lzma_raw_buffer_encode(filters, nullptr, plain.data() + 8, plain.size() - 8, body.data(), &size,
                               body.size()) != LZMA_OK)
        throw std::runtime_error("LZMA encoding failed");
    body.resize(size);
    Bytes movie(plain.begin(), plain.begin() + 8);
    movie[0] = 'Z';
    // The stored length covers the LZMA data alone, without the 5 property bytes. The data
    // therefore starts at offset 8 + 4 + 5 = 17.
    for (int i = 0; i < 4; ++i)
        movie.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    // The properties: lc, lp and pb in one byte, then the dictionary size.
    movie.push_back(static_cast<std::uint8_t>((lzma.pb * 5 + lzma.lp) * 9 + lzma.lc));
    // This takes propertiesDictionary, not the size the encoder used, so the two can differ.
    for (int i = 0; i < 4; ++i)
        movie.push_back(static_cast<std::uint8_t>(options.propertiesDictionary >> (8 * i)));
    return Concat({movie, body});
}

Bytes CompressLzma(const Bytes& plain)
{
    return CompressLzma(plain, LzmaOptions());
}
