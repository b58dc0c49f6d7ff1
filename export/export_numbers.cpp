#include "export/export_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <dragonbox/dragonbox.h>

#include "platform/errors.h"

namespace chicago {

namespace {

// The text the exports have always had, from the standard library: plain
// digits where they fit in kPlainLimit characters, else the shortest form
// (which is then always the exponent form).
constexpr int kPlainLimit = 24;

char* LibraryRoundTrip(char* out, double v)
{
    const std::to_chars_result plain = std::to_chars(out, out + kPlainLimit, v, std::chars_format::fixed);
    if (plain.ec == std::errc())
        return plain.ptr;
    return std::to_chars(out, out + kRoundTripMaxLength, v).ptr;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DigitCount(std::uint64_t n)
{
    int count = 1;
    for (;;) {
        if (n < 10)
            return count;
        if (n < 100)
            return count + 1;
        if (n < 1000)
            return count + 2;
        if (n < 10000)
            return count + 3;
        n /= 10000;
        count += 4;
    }
}

// The digits of n, which has exactly count of them, ending at end.
void WriteDigits(char* end, std::uint64_t n)
{
    while (n >= 100) {
        const std::uint64_t rest = n / 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (n - rest * 100), 2);
        n = rest;
    }
    if (n >= 10)
        std::memcpy(end - 2, kDigitPairs + 2 * n, 2);
    else
        end[-1] = static_cast<char>('0' + n);
}

}  // namespace

// The shortest digits come from Dragonbox, which picks the same ones as
// the library's Ryu: the fewest that read back exactly and, among those,
// the nearest to the value. The layout is the library's. From 2^53 up a
// whole number's fixed text is its exact value, not the shortest digits
// followed by zeros, so those, infinities and NaN stay with the library.
char* RoundTripNumberTo(char* out, double v)
{
    constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2^53
    if (!(std::fabs(v) < kExactWholeNumbers))
        return LibraryRoundTrip(out, v);
    if (v == 0) {  // no "-0"
        *out = '0';
        return out + 1;
    }
    const auto decimal = jkj::dragonbox::to_decimal(v);
    if (decimal.is_negative)
        *out++ = '-';
    const std::uint64_t significand = decimal.significand;
    const int exponent = decimal.exponent;
    const int count = DigitCount(significand);
    if (exponent >= 0) {  // a whole number below 2^53: at most 16 digits
        WriteDigits(out + count, significand);
        std::memset(out + count, '0', static_cast<std::size_t>(exponent));
        return out + count + exponent;
    }
    const int whole = count + exponent;
    if (whole > 0) {  // ddd.ddd, at most 17 digits and the point
        WriteDigits(out + count + 1, significand);
        std::memmove(out, out + 1, static_cast<std::size_t>(whole));
        out[whole] = '.';
        return out + count + 1;
    }
    const int plainLength = (decimal.is_negative ? 1 : 0) + 2 - exponent;  // 0.000ddd
    if (plainLength <= kPlainLimit) {
        out[0] = '0';
        out[1] = '.';
        std::memset(out + 2, '0', static_cast<std::size_t>(-whole));
        WriteDigits(out + 2 - exponent, significand);
        return out + 2 - exponent;
    }
    // d.ddde-XX: the exponent is negative here and has at least two digits.
    WriteDigits(out + count + 1, significand);
    out[0] = out[1];
    char* end = out + 1;
    if (count > 1) {
        *end = '.';
        end += count;
    }
    const int power = 1 - whole;  // minus the decimal exponent
    *end++ = 'e';
    *end++ = '-';
    if (power >= 100) {
        *end++ = static_cast<char>('0' + power / 100);
        std::memcpy(end, kDigitPairs + 2 * (power % 100), 2);
    } else {
        std::memcpy(end, kDigitPairs + 2 * power, 2);
    }
    return end + 2;
}

std::string RoundTripNumber(double v)
{
    char text[kRoundTripMaxLength];
    return std::string(text, RoundTripNumberTo(text, v));
}

char* IntegerTo(char* out, std::int64_t value) { return std::to_chars(out, out + kIntegerMaxLength, value).ptr; }

double IntensityPerHour(double mmPerMinute)
{
    const double perHour = mmPerMinute * 60.0;
    if (std::isinf(perHour))
        throw EOverflow();
    return perHour;
}

char* RowTimeTo(char* out, const TExportRows& rows, std::size_t k, char* (*format)(char*, const TStormTime&))
{
    return format(out, *AddMinutes(*rows.settings().start, rows.StartMinute(k)));
}

}  // namespace chicago
