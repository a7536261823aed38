/* The floor for a conversion: read a file once from start to end and write an
 * output of a given size, through 64 KiB buffers.
 *     floor INPUT OUTPUT BYTES */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    int in = open(argv[1], O_RDONLY);
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0)
        return 1;
    long long left = atoll(argv[3]);
    static char buffer[1 << 16];
    ssize_t n;
    while ((n = read(in, buffer, sizeof buffer)) > 0) {
        ssize_t w = n < left ? n : (ssize_t)left;
        if (w > 0 && write(out, buffer, (size_t)w) != w)
            return 1;
        left -= w;
    }
    close(in);
    return close(out) == 0 && n == 0 ? 0 : 1;
}
