/* The yardstick for the command line's start-up: a plain C program that
 * computes the same Chicago series and writes raindata.txt, one value a
 * line with four decimals and CR LF, in the current folder.
 * Usage: yardstick [--sync] A b c n P T r
 * With --sync the file is made durable (fsync) before it is closed, as the
 * program makes its files durable before it reports success. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static double Intensity(long double t, long double s, long double a, long double b, long double n)
{
    const long double base = t / s + b;
    const long double p = expl(n * logl(base));
    const long double q = (t * n) / (s * b + t);
    return (double)(((1 - q) * a) / p);
}

int main(int argc, char** argv)
{
    const int sync = argc > 1 && strcmp(argv[1], "--sync") == 0;
    if (argc != 8 + sync) {
        fputs("usage: yardstick [--sync] A b c n P T r\n", stderr);
        return 2;
    }
    double v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = strtod(argv[i + 1 + sync], NULL);
    const double A = v[0], b = v[1], c = v[2], n = v[3], P = v[4], T = v[5], r = v[6];

    const double a = (double)(((log10l(P) * c + 1) * A) / 167);
    const long peak = lrintl((long double)r * T); /* ties to even */
    const long last = lrintl(T);
    if (last < 0)
        return 1;
    double* series = malloc((size_t)(last + 1) * sizeof *series);
    if (series == NULL)
        return 1;
    if (r != 0) {
        for (long k = 0; k <= peak && k <= last; ++k)
            series[k] = Intensity(peak - k, r, a, b, n);
        for (long k = peak + 1; k <= last; ++k)
            series[k] = Intensity(k - peak, 1 - (long double)r, a, b, n);
    } else {
        for (long k = 0; k <= last; ++k)
            series[k] = Intensity(k, 1, a, b, n);
    }

    FILE* out = fopen("raindata.txt", "wb");
    if (out == NULL)
        return 1;
    char line[64];
    for (long k = 0; k <= last; ++k) {
        const int length = snprintf(line, sizeof line, "%.4f\r\n", series[k]);
        fwrite(line, 1, (size_t)length, out);
    }
    free(series);
    if (sync && (fflush(out) != 0 || fsync(fileno(out)) != 0)) {
        fclose(out);
        return 1;
    }
    return fclose(out) == 0 ? 0 : 1;
}
