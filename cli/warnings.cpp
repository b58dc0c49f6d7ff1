#include "cli/warnings.h"

#include <charconv>
#include <ostream>

#include "storm/four_decimals.h"
#include "platform/errors.h"
#include "storm/number_text.h"

namespace chicago {

namespace {

constexpr const char* kWarning = "chicago-storm-cli: warning: ";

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
    err << kWarning << "A = " << Trimmed(aText)
        << " is below 100: for a formula in mm/min, i = A1(1 + c lg P)/(t + b)^n, type A = 167 × A1 = "
        << MmPerMinuteA(A, decimalSeparator) << " (--a-as-typed keeps A and drops this warning)\n";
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
    err << kWarning << "the rain is negative at minute " << first;
    if (count > 1)
        err << " and " << count - 1 << " more of the " << storm.series.size() << " minutes";
    if (storm.parameters.n > 1)
        err << " (n > 1 takes the curve below zero away from the peak)";
    err << "; models such as SWMM take negative rain without a word\n";
}

}  // namespace chicago
