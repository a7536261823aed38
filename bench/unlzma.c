/* liblzma's decoding alone: decodes the raw LZMA body of an LZMA-compressed
 * movie (after its 17-byte header: signature, version, FileLength, data
 * length, 5 property bytes) through 64 KiB buffers and drops the result.
 *     unlzma MOVIE */
#include <fcntl.h>
#include <lzma.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int in = open(argv[1], O_RDONLY);
    static unsigned char input[1 << 16], output[1 << 16];
    if (in < 0 || read(in, input, 17) != 17)
        return 1;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, NULL}, {LZMA_VLI_UNKNOWN, NULL}};
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_properties_decode(&filters[0], NULL, input + 12, 5) != LZMA_OK || lzma_raw_decoder(&z, filters) != LZMA_OK)
        return 1;
    free(filters[0].options);
    lzma_ret result = LZMA_OK;
    unsigned long long total = 0;
    while (result == LZMA_OK) {
        ssize_t n = read(in, input, sizeof input);
        if (n <= 0)
            break;
        z.next_in = input;
        z.avail_in = (size_t)n;
        do {
            z.next_out = output;
            z.avail_out = sizeof output;
            result = lzma_code(&z, LZMA_RUN);
            total += sizeof output - z.avail_out;
        } while (result == LZMA_OK && z.avail_out == 0);
    }
    lzma_end(&z);
    close(in);
    fprintf(stderr, "%llu bytes\n", total);
    return result == LZMA_STREAM_END ? 0 : 1;
}
