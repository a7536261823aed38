// Streaming LZMA decoding: the compressed body is read, decoded and written
// in fixed chunks straight into the plain copy, as for a zlib movie.
#include "swf_unlzma.h"

#include "buffer_sizes.h"
#include "swf_inflate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <memory>
#include <new>

namespace {

constexpr DWORD kInputChunk = kDecompressChunk;
constexpr DWORD kOutputChunk = kDecompressChunk;
constexpr DWORD kHeaderLength = 17;  // "ZWS", version, FileLength, compressed length, properties
constexpr DWORD kPlainHeaderLength = 8;
constexpr DWORD kPropertiesOffset = 12;
constexpr DWORD kPropertiesLength = 5;
// The decoder's own tables beside its dictionary: at most 6 MiB, with the
// widest literal context that the properties allow.
constexpr uint64_t kMemoryLimit = kMaxSwfLzmaDictionary + (8u << 20);

class CLzmaDecoder {
public:
    CLzmaDecoder() : m_stream(LZMA_STREAM_INIT) {}
    ~CLzmaDecoder() { lzma_end(&m_stream); }
    lzma_stream& Stream() { return m_stream; }

private:
    lzma_stream m_stream;
};

DWORD Le32(const BYTE* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
}

// Sets up the raw LZMA1 decoder for the properties in header. A body length
// of 0 means the length is unknown.
int InitDecoder(lzma_stream& stream, const BYTE* header, unsigned long long bodyLength)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, header + kPropertiesOffset, kPropertiesLength) != LZMA_OK)
        return kUnlzmaDataError;
    std::unique_ptr<lzma_options_lzma, void (*)(void*)> options(static_cast<lzma_options_lzma*>(filters[0].options),
                                                               std::free);
    // Matches reach back no further than the output so far, so a movie
    // needs no more dictionary than its length.
    if (bodyLength != 0 && bodyLength < options->dict_size)
        options->dict_size = static_cast<uint32_t>(std::max<unsigned long long>(bodyLength, LZMA_DICT_SIZE_MIN));
    if (options->dict_size > kMaxSwfLzmaDictionary || lzma_raw_decoder_memusage(filters) > kMemoryLimit)
        return kUnlzmaMemError;
    switch (lzma_raw_decoder(&stream, filters)) {
    case LZMA_OK:
        return kUnlzmaOk;
    case LZMA_MEM_ERROR:
        return kUnlzmaMemError;
    default:
        return kUnlzmaDataError;
    }
}

}  // namespace

int UnlzmaSwf(CRawFile& source, CRawFile& destination)
{
    std::unique_ptr<BYTE[]> input(new (std::nothrow) BYTE[kInputChunk]);
    std::unique_ptr<BYTE[]> output(new (std::nothrow) BYTE[kOutputChunk]);
    if (!input || !output)
        return kUnlzmaMemError;

    BYTE header[kHeaderLength];
    source.SeekToBegin();
    if (source.Read(header, kHeaderLength) < kHeaderLength)
        return kUnlzmaDataError;  // a movie cut inside its header
    const DWORD fileLength = Le32(header + 4);
    // What the body may still produce: its declared length, or, when that
    // says nothing, as much as a plain movie can hold.
    const bool lengthKnown = fileLength > kPlainHeaderLength;
    unsigned long long remaining =
        lengthKnown ? fileLength - kPlainHeaderLength : kMaxPlainSwfLength - kPlainHeaderLength + 1;

    CLzmaDecoder decoder;
    lzma_stream& stream = decoder.Stream();
    const int init = InitDecoder(stream, header, lengthKnown ? remaining : 0);
    if (init != kUnlzmaOk)
        return init;

    // The copy is written in whole output buffers, the header being the
    // start of the first, as for a zlib movie.
    std::memcpy(output.get(), header, kPlainHeaderLength);
    output[0] = 'F';
    BYTE* const end = output.get() + kOutputChunk;
    BYTE* filled = output.get() + kPlainHeaderLength;
    for (;;) {
        if (stream.avail_in == 0) {
            const DWORD read = source.Read(input.get(), kInputChunk);
            if (read == 0)
                return kUnlzmaDataError;  // cut short: neither end marker nor FileLength reached
            stream.next_in = input.get();
            stream.avail_in = read;
        }
        stream.next_out = filled;
        stream.avail_out = static_cast<size_t>(std::min<unsigned long long>(end - filled, remaining));
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const size_t produced = stream.next_out - filled;
        filled += produced;
        remaining -= produced;
        const bool finished = result == LZMA_STREAM_END || (lengthKnown && remaining == 0);
        if (!lengthKnown && remaining == 0)
            return kUnlzmaTooLong;
        if (filled == end || finished) {
            const DWORD count = static_cast<DWORD>(filled - output.get());
            if (destination.Write(output.get(), count) != count)
                return kUnlzmaWriteFailed;
            filled = output.get();
        }
        if (finished)
            return kUnlzmaOk;
        switch (result) {
        case LZMA_OK:
            break;
        case LZMA_BUF_ERROR:
            // No progress is possible only when the input is used up; the
            // next pass reads more or finds the data cut short.
            if (stream.avail_in != 0)
                return kUnlzmaDataError;
            break;
        case LZMA_MEM_ERROR:
            return kUnlzmaMemError;
        default:
            return kUnlzmaDataError;
        }
    }
}
