#include "numeric/extended.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace chicago::ext {

namespace {

#include "numeric/extended_exp_table.inc"

// 2^m for a normal power of two, built from its bits: the x87 extended
// format holds a 64-bit significand with an explicit leading 1 and a 15-bit
// exponent biased by 16383.
Extended PowerOfTwo(int m)
{
    const std::uint64_t significand = std::uint64_t{1} << 63;
    const auto exponent = static_cast<std::uint16_t>(m + 16383);
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &exponent, 2);
    Extended v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

}  // namespace

// The table method: x = N*(ln 2)/256 + r with N whole and |r| <= (ln 2)/512,
// so that
//   e^x = 2^m * 2^(j/256) * e^r,   N = 256*m + j,  0 <= j < 256
// where:
//   2^(j/256)  a table entry, held as the sum of two extended values
//   e^r        1 + p(r), p the Taylor polynomial to r^6/720, whose first
//              omitted term is below 2^-77 for |r| <= (ln 2)/512
// The reduction is exact (N*L1 has no rounding, and x - N*L1 cancels
// exactly), the low part of ln 2 enters as a correction, and the sum is
// formed small terms first. The error stays near half a unit in the last
// place. Only additions, multiplications, rounding to a whole number and
// scaling by a power of two are used, each exactly specified by IEEE 754
// for the 64-bit significand, so every platform gets the same bits.
namespace {

// A whole number held in an extended (|n| < 2^62) as an integer. The cast
// would truncate, which the x87 unit does only after switching its rounding
// mode there and back; a whole number needs no rounding, so the current
// mode's conversion gives it unchanged.
inline long long WholeOf(Extended n)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    long long whole;
    __asm__("fistpll %0" : "=m"(whole) : "t"(n) : "st");
    return whole;
#else
    return static_cast<long long>(n);
#endif
}

}  // namespace

Extended ExpUnchecked(Extended x)
{
    if (x != x)
        return x;
    if (x > 11400.0L)
        return HUGE_VALL;
    if (x < -11500.0L)
        return 0;
    // Adding and taking away 1.5 * 2^63 rounds to a whole number (to
    // nearest, ties to even), as nearbyint does, without its cost; it needs
    // the 64-bit precision and rounding to nearest the program always runs
    // with (the Windows build sets the precision at start-up).
    constexpr Extended kRound = 0x1.8p63L;
    const Extended n = (x * k256ByLn2 + kRound) - kRound;
    const Extended r1 = x - n * kLn2By256Hi;  // exact
    const Extended r2 = -n * kLn2By256Lo;
    const Extended r = r1 + r2;
    const Extended tail =
        r * r * (0.5L + r * (1.0L / 6 + r * (1.0L / 24 + r * (1.0L / 120 + r * (1.0L / 720)))));
    const Extended p = r1 + (r2 + tail);  // e^r - 1

    const long long whole = WholeOf(n);
    const long long j = whole & 255;  // N mod 256, also for a negative N
    const long long m = (whole - j) / 256;
    const Extended hi = kPow2[j][0];
    const Extended lo = kPow2[j][1];
    const Extended mantissa = hi + (lo + hi * p);
    // One multiplication by 2^m, exact for every normal result; a result
    // below the normal range is rounded once by ldexp.
    if (m >= -16382 && m <= 16383)
        return mantissa * PowerOfTwo(static_cast<int>(m));
    return std::ldexp(mantissa, static_cast<int>(m));
}

}  // namespace chicago::ext
