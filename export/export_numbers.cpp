#include "export/export_numbers.h"

#include <bit>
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

// The number of decimal digits of 0 < n < 10^17.
int DigitCount(std::uint64_t n)
{
    static constexpr std::uint64_t kPowers[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000};
    // log10(2) is about 1233/4096: the estimate is the count or one short.
    const int estimate = (std::bit_width(n) * 1233) >> 12;
    return estimate + (n >= kPowers[estimate] ? 1 : 0);
}

// The eight decimal digits of n < 10^8, leading zeros included, as eight
// characters in their order in memory: the two halves, their hundreds and
// their tens are split in parallel, one per 16-bit lane.
std::uint64_t EightDigits(std::uint32_t n)
{
    const std::uint64_t halves = (n / 10000) | (std::uint64_t{n % 10000} << 32);
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
    const std::uint64_t pairs = ((halves - 100 * hundreds) << 16) | hundreds;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    const std::uint64_t digits = tens | ((pairs - 10 * tens) << 8);
    return digits | 0x3030303030303030ULL;
}

using TSixteen = unsigned __int128;
static_assert(std::endian::native == std::endian::little, "the digits are shifted as little-endian bytes");

constexpr TSixteen kSixteenZeros = TSixteen{0x3030303030303030ULL} << 64 | 0x3030303030303030ULL;

void Store16(char* out, TSixteen bytes) { std::memcpy(out, &bytes, 16); }
void Store8(char* out, TSixteen bytes)
{
    const auto low = static_cast<std::uint64_t>(bytes);
    std::memcpy(out, &low, 8);
}

// The shortest digits of a value, in registers: the first character in the
// lowest byte.
struct TShortestDigits {
    int count;        // how many
    int exponent;     // the decimal exponent of the last
    int lead;         // 1 with a 17th digit to write first, else 0
    char first17;     // that 17th digit
    TSixteen digits;  // the digits from the second on for 17, from the first on for fewer
    int Shown() const { return count - lead; }  // the digits in `digits`
};

TShortestDigits ShortestDigits(std::uint64_t significand, int exponent)  // significand below 10^17
{
    TShortestDigits d{};
    d.count = DigitCount(significand);
    d.exponent = exponent;
    // The last 16 digits, leading zeros included, and a 17th before them.
    const auto high = static_cast<std::uint32_t>(significand / 100'000'000);  // below 10^9
    const auto low = static_cast<std::uint32_t>(significand - std::uint64_t{high} * 100'000'000);
    const TSixteen last16 = EightDigits(high % 100'000'000) | TSixteen{EightDigits(low)} << 64;
    d.first17 = static_cast<char>('0' + high / 100'000'000);
    d.lead = d.count == 17 ? 1 : 0;
    d.digits = d.lead ? last16 : last16 >> (8 * (16 - d.count));
    return d;
}

// A whole number below 2^53: at most 16 digits, then the exponent's zeros.
char* WholeNumberTo(char* out, const TShortestDigits& d)
{
    Store16(out, d.digits);
    if (d.exponent > 0)  // then at most 15 digits
        Store16(out + d.count, kSixteenZeros);
    return out + d.count + d.exponent;
}

// ddd.ddd, with `whole` > 0 whole digits: at most 16.
char* PointInsideTo(char* out, const TShortestDigits& d, int whole)
{
    out[0] = d.first17;
    Store16(out + d.lead, d.digits);
    out[whole] = '.';
    const TSixteen decimals = d.digits >> (8 * (whole - d.lead));
    if (whole > 8)  // then at most 8 decimals
        Store8(out + whole + 1, decimals);
    else
        Store16(out + whole + 1, decimals);
    return out + d.count + 1;
}

// 0.000ddd, with `places` decimals in all.
char* LeadingZerosTo(char* out, const TShortestDigits& d, int places)
{
    out[0] = '0';
    out[1] = '.';
    Store16(out + 2, kSixteenZeros);
    Store8(out + 18, kSixteenZeros);
    char* const at = out + 2 + places - d.count;
    at[0] = d.first17;
    if (d.Shown() >= 8)
        Store16(at + d.lead, d.digits);
    else
        Store8(at + d.lead, d.digits);
    return out + 2 + places;
}

// d.ddde-XX: the exponent is negative here and has at least two digits;
// `power` is minus the decimal exponent.
char* NegativeExponentTo(char* out, const TShortestDigits& d, int power)
{
    char* end = out + 1;
    if (d.count == 1) {
        out[0] = static_cast<char>(d.digits);
    } else {
        if (d.lead) {
            out[0] = d.first17;
            Store16(out + 2, d.digits);
        } else {
            Store16(out + 1, d.digits);
            out[0] = static_cast<char>(d.digits);
        }
        out[1] = '.';
        end += d.count;
    }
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

}  // namespace

// The shortest digits come from Dragonbox, which picks the same ones as
// the library's Ryu: the fewest that read back exactly and, among those,
// the nearest to the value. The layout is the library's. From 2^53 up a
// whole number's fixed text is its exact value, not the shortest digits
// followed by zeros, so those, infinities and NaN stay with the library.
//
// The digits stay in registers (the first character in the lowest byte)
// and are stored in pieces of 8 or 16 bytes that overlap and may run past
// the text's end, inside the room the caller gives.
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
    char* const start = out;
    if (decimal.is_negative)
        *out++ = '-';
    const TShortestDigits digits = ShortestDigits(decimal.significand, decimal.exponent);
    if (digits.exponent >= 0)
        return WholeNumberTo(out, digits);
    const int whole = digits.count + digits.exponent;
    if (whole > 0)
        return PointInsideTo(out, digits, whole);
    const int places = -digits.exponent;
    if (out - start + 2 + places <= kPlainLimit)
        return LeadingZerosTo(out, digits, places);
    return NegativeExponentTo(out, digits, 1 - whole);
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
