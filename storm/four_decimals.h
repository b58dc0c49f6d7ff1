// The number texts of the grid, the data files and the summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chicago {

// Enough room for any text FormatFourDecimalsTo writes with a separator of
// up to 4 bytes.
inline constexpr std::size_t kFourDecimalsMaxLength = 48;

// The separator as the texts are written: one of more than 4 bytes, which
// no regional setting gives, falls back to ".".
inline std::string_view WritableSeparator(std::string_view separator)
{
    return separator.size() <= 4 ? separator : std::string_view(".");
}

// Writes the four-decimal text of value at out and returns the end.
// The value is taken to 18 significant digits, then rounded to four
// decimals, halves away from zero; a text of only zeros is "0.0000" without
// a sign. Magnitudes of 10^18 and more use the general form: 15 significant
// digits, trailing zeros dropped, "E" and the exponent (1E18, -2.5E20).
char* FormatFourDecimalsTo(char* out, double value, std::string_view decimalSeparator);

std::string FormatFourDecimals(double value, std::string_view decimalSeparator);

namespace detail {

// The first 18 significant digits of a finite magnitude (not negative), the
// 18th rounded to nearest, as digits[0..17]; returns the decimal exponent
// of the first digit. Zero gives eighteen zeros and exponent 0.
int EighteenDigits(double magnitude, char* digits);

// FormatFourDecimalsTo by rounding the text of the 18 digits, for every
// value; FormatFourDecimalsTo takes a shorter way where it can.
char* FourDecimalsByDigitTextTo(char* out, double value, std::string_view decimalSeparator);

}  // namespace detail

// Eight spaces followed by the minute number: the grid's first column.
std::string MinuteLabel(std::int32_t minute);

// Room for any minute label.
inline constexpr std::size_t kMinuteLabelMaxLength = 24;

// Writes the minute label at out and returns the end.
char* MinuteLabelTo(char* out, std::int32_t minute);

}  // namespace chicago
