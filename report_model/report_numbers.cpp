#include "report_model/report_numbers.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/regional.h"
#include "storm/four_decimals.h"

namespace chicago {

namespace {

// A number text of to_chars with the regional separator and the exponent
// written as the four-decimal texts write it (1E300, 2.5E-7).
std::string Separated(std::string text, std::string_view separator)
{
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        text[e] = 'E';
        if (e + 1 < text.size() && text[e + 1] == '+')
            text.erase(e + 1, 1);
        while (e + 2 < text.size() && text[e + 1] == '0')
            text.erase(e + 1, 1);
        while (e + 3 < text.size() && text[e + 1] == '-' && text[e + 2] == '0')
            text.erase(e + 2, 1);
    }
    return WithDecimalSeparator(std::move(text), separator);
}

constexpr const char* kNoNumber = "—";

}  // namespace

std::string ReportFixed(double v, int decimals, std::string_view separator)
{
    if (!std::isfinite(v))
        return kNoNumber;
    char buffer[64];
    if (std::fabs(v) >= kReportFixedBelow) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 4).ptr;
        return Separated(std::string(buffer, end), separator);
    }
    if (decimals == 4)
        return FormatFourDecimals(v, separator);
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
    std::string text(buffer, end);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return Separated(text, separator);
}

std::string ReportSignificant(double v, std::string_view separator)
{
    if (!std::isfinite(v))
        return kNoNumber;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6).ptr;
    return Separated(std::string(buffer, end), separator);
}

std::string ReportShortest(double v, std::string_view separator)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return Separated(std::string(buffer, end), separator);
}

}  // namespace chicago
