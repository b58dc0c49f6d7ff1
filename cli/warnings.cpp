#include "cli/warnings.h"

#include <string>

#include <charconv>
#include <ostream>

#include "cli/cli_messages.h"
#include "storm/four_decimals.h"
#include "platform/errors.h"
#include "storm/number_text.h"

namespace chicago {

namespace {

constexpr const char* kProgram = "chicago-storm-cli: ";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string MmPerMinuteA(double A, const std::string& decimalSeparator)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, kLitresPerHectareSecondInMmPerMinute * A, std::chars_format::general, 15);
    std::string digits(text, written.ptr);
    const std::size_t point = digits.find('.');
    if (point != std::string::npos)
        digits.replace(point, 1, WritableSeparator(decimalSeparator));
    return digits;
}

void WarnOfMmPerMinuteA(const std::string& aText, const std::string& decimalSeparator, std::ostream& err)
{
    double A = 0;
    try {
        A = ParseNumberText(aText, decimalSeparator);
    } catch (const EException&) {
        return;
    }
    if (!(A > 0 && A < 100))
        return;
    err << CommandLineText({"warning: A = %1 is below 100: for a formula in mm/min, i = A1(1 + c lg P)/(t + b)^n, "
                            "type A = 167 × A1 = %2 (--a-as-typed keeps A and drops this warning)",
                            {Trimmed(aText), MmPerMinuteA(A, decimalSeparator)},
                            kProgram})
        << '\n';
}

void WarnOfNegativeRain(const TGeneratedStorm& storm, std::ostream& err)
{
    std::size_t first = 0, count = 0;
    for (std::size_t k = storm.series.size(); k-- > 0;)
        if (storm.series[k] < 0) {
            first = k;
            ++count;
        }
    if (count == 0)
        return;
    // Whole sentences, each of its own, for their translations.
    const bool more = count > 1, steep = storm.parameters.n > 1;
    const char* pattern =
        more && steep ? "warning: the rain is negative at minute %1 and %2 more of the %3 minutes (n > 1 takes the "
                        "curve below zero away from the peak); models such as SWMM take negative rain without a word"
        : more        ? "warning: the rain is negative at minute %1 and %2 more of the %3 minutes; models such as "
                        "SWMM take negative rain without a word"
        : steep       ? "warning: the rain is negative at minute %1 (n > 1 takes the curve below zero away from the "
                        "peak); models such as SWMM take negative rain without a word"
                      : "warning: the rain is negative at minute %1; models such as SWMM take negative rain without a "
                        "word";
    err << CommandLineText({pattern,
                            {std::to_string(first), std::to_string(count - 1), std::to_string(storm.series.size())},
                            kProgram})
        << '\n';
}

}  // namespace chicago
