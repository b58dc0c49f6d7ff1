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

}  // namespace

double ParseNumberText(std::string_view text, std::string_view sep)
{
    const auto invalid = [&]() -> EConvertError { return InvalidFloatText(std::string(text)); };
    const std::size_t size = text.size();
    std::size_t i = 0;

    while (i < size && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Mantissa: integer digits, optionally the separator and fraction digits.
    const std::size_t intStart = i;
    while (i < size && IsDigit(text[i]))
        ++i;
    const std::size_t intEnd = i;
    std::size_t fracStart = i, fracEnd = i;
    bool hasSeparator = false;
    if (!sep.empty() && text.substr(i, sep.size()) == sep) {
        hasSeparator = true;
        i += sep.size();
        fracStart = i;
        while (i < size && IsDigit(text[i]))
            ++i;
        fracEnd = i;
    }
    if (intEnd == intStart && !hasSeparator)
        throw invalid();

    // Exponent: the digits are taken only while the number is below 500.
    std::int64_t exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        while (i < size && IsDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }

    while (i < size && text[i] == ' ')
        ++i;
    if (i != size)
        throw invalid();

    // The mantissa's digits as one integer, without leading zeros.
    std::string digits;
    digits.reserve((intEnd - intStart) + (fracEnd - fracStart));
    digits.append(text.substr(intStart, intEnd - intStart));
    digits.append(text.substr(fracStart, fracEnd - fracStart));
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return negative ? -0.0 : 0.0;

    // Trailing zeros of the integer only move the exponent.
    const std::size_t lastNonZero = digits.find_last_not_of('0');
    const auto trailingZeros = static_cast<std::int64_t>(digits.size() - 1 - lastNonZero);
    const std::int64_t e = exponent - static_cast<std::int64_t>(fracEnd - fracStart) + trailingZeros;
    return DecimalValue(negative,
                        std::string_view(digits).substr(firstNonZero, lastNonZero - firstNonZero + 1),
                        e, text);
}

}  // namespace chicago
