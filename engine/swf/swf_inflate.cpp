// Streaming inflation: the compressed body is read, inflated and written in
// fixed chunks straight into the plain copy.
#include "swf_inflate.h"

#include "buffer_sizes.h"

#include <cstring>
#include <memory>
#include <new>
#include <zlib.h>

namespace {

constexpr DWORD kInputChunk = kDecompressChunk;
constexpr DWORD kOutputChunk = kDecompressChunk;
constexpr int kWriteFailed = -1;

class CInflater {
public:
    CInflater() : m_stream(), m_bReady(false) {}
    ~CInflater()
    {
        if (m_bReady)
            inflateEnd(&m_stream);
    }
    int Init()
    {
        const int result = inflateInit(&m_stream);
        m_bReady = result == Z_OK;
        return result;
    }
    z_stream& Stream() { return m_stream; }

private:
    z_stream m_stream;
    bool m_bReady;
};

}  // namespace

int InflateSwf(CRawFile& source, CRawFile& destination, bool* cutShort)
{
    std::unique_ptr<BYTE[]> input(new (std::nothrow) BYTE[kInputChunk]);
    std::unique_ptr<BYTE[]> output(new (std::nothrow) BYTE[kOutputChunk]);
    if (!input || !output)
        return Z_MEM_ERROR;

    source.SeekToBegin();
    if (source.Read(input.get(), 8) < 8)
        return -1;
    if (input[0] == 'F')
        return 0;

    CInflater inflater;
    const int init = inflater.Init();
    if (init != Z_OK)
        return init;
    z_stream& stream = inflater.Stream();
    // The copy is written in whole output buffers, the header being the
    // start of the first, so that every write but the last covers whole pages.
    std::memcpy(output.get(), input.get(), 8);
    output[0] = 'F';
    stream.next_out = output.get() + 8;
    stream.avail_out = kOutputChunk - 8;
    unsigned long long total = 0;
    for (;;) {
        if (stream.avail_in == 0) {
            const DWORD read = source.Read(input.get(), kInputChunk);
            if (read == 0) {
                // The stream is cut short: what it gave is kept.
                const DWORD filled = kOutputChunk - stream.avail_out;
                if (destination.Write(output.get(), filled) != filled)
                    return kWriteFailed;
                if (cutShort != nullptr)
                    *cutShort = true;
                return Z_DATA_ERROR;
            }
            stream.next_in = input.get();
            stream.avail_in = read;
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (stream.avail_out == 0 || result == Z_STREAM_END) {
            const DWORD filled = kOutputChunk - stream.avail_out;
            total += filled;
            if (total > kMaxPlainSwfLength)
                return Z_BUF_ERROR;
            if (destination.Write(output.get(), filled) != filled)
                return kWriteFailed;
            stream.next_out = output.get();
            stream.avail_out = kOutputChunk;
        }
        switch (result) {
        case Z_STREAM_END:
            return Z_OK;
        case Z_OK:
            break;
        case Z_BUF_ERROR:
            // No progress is possible only when the input is used up; the
            // next pass reads more or finds the stream cut short.
            if (stream.avail_in != 0)
                return Z_DATA_ERROR;
            break;
        case Z_NEED_DICT:
            return Z_DATA_ERROR;
        default:
            return result < 0 ? result : Z_DATA_ERROR;
        }
    }
}
