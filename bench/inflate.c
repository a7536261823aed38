/* zlib's streaming inflate alone: inflates the body of a compressed movie
 * (everything after its 8-byte header) through 64 KiB buffers and drops the
 * result.
 *     inflate MOVIE */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <zlib.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int in = open(argv[1], O_RDONLY);
    static unsigned char input[1 << 16], output[1 << 16];
    if (in < 0 || read(in, input, 8) != 8)
        return 1;
    z_stream z = {0};
    if (inflateInit(&z) != Z_OK)
        return 1;
    int result = Z_OK;
    unsigned long long total = 0;
    while (result == Z_OK) {
        ssize_t n = read(in, input, sizeof input);
        if (n <= 0)
            break;
        z.next_in = input;
        z.avail_in = (uInt)n;
        do {
            z.next_out = output;
            z.avail_out = sizeof output;
            result = inflate(&z, Z_NO_FLUSH);
            total += sizeof output - z.avail_out;
        } while (result == Z_OK && z.avail_out == 0);
    }
    inflateEnd(&z);
    close(in);
    fprintf(stderr, "%llu bytes\n", total);
    return result == Z_STREAM_END ? 0 : 1;
}
