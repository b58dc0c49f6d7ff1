/* The yardstick of a long storm's writing: the same bytes, already
 * formatted, written with one fwrite.
 * Usage: fwrite_yardstick SOURCE TARGET
 * Reads SOURCE into memory, then opens TARGET, writes the bytes with fwrite
 * and closes it, and prints the seconds the opening, writing and closing
 * took (the reading is not counted). */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fputs("usage: fwrite_yardstick SOURCE TARGET\n", stderr);
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL || fseek(in, 0, SEEK_END) != 0)
        return 1;
    const long size = ftell(in);
    rewind(in);
    char* bytes = malloc((size_t)size + 1);
    if (bytes == NULL || fread(bytes, 1, (size_t)size, in) != (size_t)size)
        return 1;
    fclose(in);

    const double start = Now();
    FILE* out = fopen(argv[2], "wb");
    if (out == NULL || fwrite(bytes, 1, (size_t)size, out) != (size_t)size || fclose(out) != 0)
        return 1;
    printf("%.6f\n", Now() - start);
    free(bytes);
    return 0;
}
