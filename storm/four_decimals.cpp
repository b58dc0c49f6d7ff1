#include "storm/four_decimals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace chicago {

namespace {

char* AppendSeparator(char* out, std::string_view sep)
{
    std::memcpy(out, sep.data(), sep.size());
    return out + sep.size();
}

// Adds one unit to the last of the digits [first, last); returns true when
// the carry runs out of the top (all nines became zeros).
bool IncrementDigits(char* first, char* last)
{
    for (char* d = last; d != first;) {
        --d;
        if (*d != '9') {
            ++*d;
            return false;
        }
        *d = '0';
    }
    return true;
}

// General form: 15 significant digits, trailing zeros dropped, E exponent.
char* WriteGeneral(char* out, bool negative, char* digits, int exponent, std::string_view sep)
{
    if (digits[15] >= '5' && IncrementDigits(digits, digits + 15)) {
        digits[0] = '1';
        ++exponent;
    }
    int count = 15;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (negative)
        *out++ = '-';
    *out++ = digits[0];
    if (count > 1) {
        out = AppendSeparator(out, sep);
        std::memcpy(out, digits + 1, static_cast<std::size_t>(count - 1));
        out += count - 1;
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, exponent).ptr;
}

using UInt128 = unsigned __int128;

constexpr std::uint64_t kTenTo17 = 100000000000000000ull;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ull;

constexpr auto kPowersOfTen = [] {
    std::array<UInt128, 23> powers{};
    UInt128 p = 1;
    for (UInt128& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// The magnitudes whose 18 digits are worked out exactly by integer
// arithmetic: [10^-5, 2^52).
bool HasExactDigits(double magnitude) { return magnitude >= 1e-5 && magnitude < 4503599627370496.0; }

// The 18 digits of such a magnitude as one integer in [10^17, 10^18), and
// the decimal exponent of the first: the magnitude is m * 2^e with a 53-bit
// m and -70 < e < 0, so m * 10^(17 - E), E being its decimal exponent (at
// least -5, so the power at most 10^22), fits 128 bits, and the digits are
// that product shifted right by -e bits, rounded to nearest, an exact half
// to even as std::to_chars rounds it.
int ExactDigits(double magnitude, std::uint64_t& digits)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased;
    // floor(log10(2) * binary exponent): the decimal exponent or one below
    // (and the decimal exponent is at least -5)
    int exponent = std::max(((biased - 1023) * 1233) >> 12, -5);
    UInt128 product;
    std::uint64_t whole;
    while (true) {
        product = static_cast<UInt128>(m) * kPowersOfTen[static_cast<std::size_t>(17 - exponent)];
        whole = static_cast<std::uint64_t>(product >> shift);
        if (whole < kTenTo17)
            --exponent;
        else if (whole >= kTenTo18)
            ++exponent;
        else
            break;
    }
    const UInt128 rest = product - (static_cast<UInt128>(whole) << shift);
    const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) {
        if (++whole == kTenTo18) {
            whole = kTenTo17;
            ++exponent;
        }
    }
    digits = whole;
    return exponent;
}

// The magnitude's first 18 significant digits, the 18th rounded to nearest,
// into digits[0..17]; returns the decimal exponent of the first.
int SignificantDigits(double magnitude, char* digits)
{
    if (HasExactDigits(magnitude)) {
        std::uint64_t whole;
        const int exponent = ExactDigits(magnitude, whole);
        std::to_chars(digits, digits + 18, whole);
        return exponent;
    }
    // d.ddddddddddddddddde+XX
    char sci[40];
    const char* end = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 17).ptr;
    digits[0] = sci[0];
    std::memcpy(digits + 1, sci + 2, 17);
    int exponent = 0;
    std::from_chars(sci + 20 + (sci[20] == '+' ? 1 : 0), end, exponent);
    return exponent;
}

}  // namespace

namespace detail {

int EighteenDigits(double magnitude, char* digits) { return SignificantDigits(magnitude, digits); }

}  // namespace detail

namespace {

// The text of a value below 10^14 (and at least 10^-5) from its 18 digits
// as an integer: the same rounding on the digits as below, in integers.
char* FourDecimalsOfDigits(char* out, bool negative, std::uint64_t digits, int exponent, std::string_view sep)
{
    // kept = exponent + 5 digits, 0 to 18, make the units of 10^-4; the
    // first digit dropped decides.
    const int dropped = 13 - exponent;
    std::uint64_t units = digits;
    if (dropped > 0) {
        const auto unit = static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(dropped)]);
        units = digits / unit;
        if (digits % unit >= unit / 10 * 5)
            ++units;
    }
    if (negative && units != 0)  // only zeros: no sign
        *out++ = '-';
    out = std::to_chars(out, out + 20, units / 10000).ptr;
    out = AppendSeparator(out, sep);
    const auto decimals = static_cast<unsigned>(units % 10000);
    out[0] = static_cast<char>('0' + decimals / 1000);
    out[1] = static_cast<char>('0' + decimals / 100 % 10);
    out[2] = static_cast<char>('0' + decimals / 10 % 10);
    out[3] = static_cast<char>('0' + decimals % 10);
    return out + 4;
}

// "0.0000", with the separator.
char* ZeroTo(char* out, std::string_view sep)
{
    out[0] = '0';
    out = AppendSeparator(out + 1, sep);
    std::memcpy(out, "0000", 4);
    return out + 4;
}

// The value of `digits` in units of 10^-4 into `fixed`, rounded at the
// deciding digit: digit i weighs 10^(exponent - i), so the kept digits are
// 0 .. exponent + 4 and the deciding one is exponent + 5. Returns the
// number of digits in `fixed`, 0 when not one unit is left.
int UnitDigits(char* fixed, const char* digits, int exponent)
{
    int kept = exponent + 5;
    if (kept <= 0) {
        // Below 10^-4: only a deciding first digit can leave one unit.
        if (kept < 0 || digits[0] < '5')
            return 0;
        fixed[0] = '1';
        return 1;
    }
    if (kept >= 18) {
        // No deciding digit: digits beyond the 18th count as zeros.
        std::memcpy(fixed, digits, 18);
        std::memset(fixed + 18, '0', static_cast<std::size_t>(kept - 18));
        return kept;
    }
    std::memcpy(fixed, digits, static_cast<std::size_t>(kept));
    if (digits[kept] >= '5' && IncrementDigits(fixed, fixed + kept)) {
        std::memmove(fixed + 1, fixed, static_cast<std::size_t>(kept));
        fixed[0] = '1';
        ++kept;
    }
    return kept;
}

// The text of `kept` digits in units of 10^-4: leading zeros stripped, at
// least five digits for "0.dddd".
char* UnitsTo(char* out, bool negative, const char* fixed, int kept, std::string_view sep)
{
    int lead = 0;
    while (lead < kept && fixed[lead] == '0')
        ++lead;
    if (lead == kept)
        return ZeroTo(out, sep);
    if (negative)
        *out++ = '-';
    const int significant = kept - lead;
    if (significant <= 4) {
        *out++ = '0';
        out = AppendSeparator(out, sep);
        std::memset(out, '0', static_cast<std::size_t>(4 - significant));
        out += 4 - significant;
        std::memcpy(out, fixed + lead, static_cast<std::size_t>(significant));
        return out + significant;
    }
    const int integerDigits = significant - 4;
    std::memcpy(out, fixed + lead, static_cast<std::size_t>(integerDigits));
    out = AppendSeparator(out + integerDigits, sep);
    std::memcpy(out, fixed + lead + integerDigits, 4);
    return out + 4;
}

}  // namespace

char* FormatFourDecimalsTo(char* out, double value, std::string_view sep)
{
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (HasExactDigits(magnitude)) {
        std::uint64_t digits;
        const int exponent = ExactDigits(magnitude, digits);
        if (exponent <= 13)
            return FourDecimalsOfDigits(out, negative, digits, exponent, sep);
    } else if (magnitude < 1e-5) {
        // No unit of the fourth decimal however the 18th digit rounds:
        // "0.0000" without a sign.
        return ZeroTo(out, sep);
    }
    return detail::FourDecimalsByDigitTextTo(out, value, sep);
}

char* detail::FourDecimalsByDigitTextTo(char* out, double value, std::string_view sep)
{
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    char digits[24];
    int exponent = SignificantDigits(magnitude, digits);

    if (magnitude == 0)
        exponent = -1000;
    else if (exponent >= 18)
        return WriteGeneral(out, negative, digits, exponent, sep);

    char fixed[32];
    const int kept = UnitDigits(fixed, digits, exponent);
    return UnitsTo(out, negative, fixed, kept, sep);
}

std::string FormatFourDecimals(double value, std::string_view sep)
{
    char buffer[kFourDecimalsMaxLength];
    const char* end = FormatFourDecimalsTo(buffer, value, WritableSeparator(sep));
    return std::string(static_cast<const char*>(buffer), end);
}

char* MinuteLabelTo(char* out, std::int32_t minute)
{
    std::memcpy(out, "        ", 8);
    return std::to_chars(out + 8, out + kMinuteLabelMaxLength, minute).ptr;
}

std::string MinuteLabel(std::int32_t minute)
{
    char buffer[kMinuteLabelMaxLength];
    const char* end = MinuteLabelTo(buffer, minute);
    return std::string(static_cast<const char*>(buffer), end);
}

}  // namespace chicago
