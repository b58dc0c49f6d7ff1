#include "storm/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"

namespace chicago {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The value of a decimal integer D (digits, no leading zeros, at least one)
// times ten to the power e.
double DecimalValue(bool negative, std::string_view digits, std::int64_t e,
                    std::string_view original)
{
    // The leading digit stands for 10^lead.
    const std::int64_t lead = static_cast<std::int64_t>(digits.size()) - 1 + e;
    if (lead > 4933)
        throw InvalidFloatText(std::string(original));
    if (lead < -5000)
        return negative ? -0.0 : 0.0;

    std::string canonical;
    canonical.reserve(digits.size() + 24);
    if (negative)
        canonical += '-';
    canonical.append(digits);
    canonical += 'e';
    canonical += std::to_string(e);

    if (lead >= 4932) {
        // Close to the top of the extended range: ask the extended reader.
        const long double x = std::strtold(canonical.c_str(), nullptr);
        if (std::isinf(x))
            throw InvalidFloatText(std::string(original));
    }
    const double d = std::strtod(canonical.c_str(), nullptr);
    if (std::isinf(d))
        throw EOverflow();
    return d;
}

// A number text's parts, as pieces of the text.
struct TNumberParts {
    bool negative = false;
    std::string_view whole;     // the digits before the separator
    std::string_view fraction;  // the digits after it
    std::int64_t exponent = 0;
};

std::size_t SkipSpaces(std::string_view text, std::size_t i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

std::string_view DigitsAt(std::string_view text, std::size_t& i)
{
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return text.substr(start, i - start);
}

// The exponent after an E or e at i, if there is one: its digits are taken
// only while the number is below 500.
std::int64_t ExponentAt(std::string_view text, std::size_t& i)
{
    const std::size_t size = text.size();
    std::int64_t exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        while (i < size && IsDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negative)
            exponent = -exponent;
    }
    return exponent;
}

// The parts of a text the rule accepts; "not a valid floating point value"
// for any other.
TNumberParts ScanNumberText(std::string_view text, std::string_view sep)
{
    TNumberParts parts;
    std::size_t i = SkipSpaces(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        parts.negative = text[i] == '-';
        ++i;
    }
    // Mantissa: integer digits, optionally the separator and fraction digits.
    parts.whole = DigitsAt(text, i);
    parts.fraction = text.substr(i, 0);
    bool hasSeparator = false;
    if (!sep.empty() && text.substr(i, sep.size()) == sep) {
        hasSeparator = true;
        i += sep.size();
        parts.fraction = DigitsAt(text, i);
    }
    if (parts.whole.empty() && !hasSeparator)
        throw InvalidFloatText(std::string(text));
    parts.exponent = ExponentAt(text, i);
    if (SkipSpaces(text, i) != text.size())
        throw InvalidFloatText(std::string(text));
    return parts;
}

}  // namespace

double ParseNumberText(std::string_view text, std::string_view sep)
{
    const TNumberParts parts = ScanNumberText(text, sep);

    // The mantissa's digits as one integer, without leading zeros.
    std::string digits;
    digits.reserve(parts.whole.size() + parts.fraction.size());
    digits.append(parts.whole);
    digits.append(parts.fraction);
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return parts.negative ? -0.0 : 0.0;

    // Trailing zeros of the integer only move the exponent.
    const std::size_t lastNonZero = digits.find_last_not_of('0');
    const auto trailingZeros = static_cast<std::int64_t>(digits.size() - 1 - lastNonZero);
    const std::int64_t e = parts.exponent - static_cast<std::int64_t>(parts.fraction.size()) + trailingZeros;
    return DecimalValue(parts.negative,
                        std::string_view(digits).substr(firstNonZero, lastNonZero - firstNonZero + 1),
                        e, text);
}

}  // namespace chicago
