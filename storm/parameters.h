// The seven storm parameters and the values derived from them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace chicago {

struct TStormParameters {
    double A = 0;  // numerator coefficient of the intensity formula
    double b = 0;  // time offset, minutes
    double c = 0;  // return-period coefficient
    double n = 0;  // exponent
    double P = 0;  // return period, years
    double T = 0;  // storm duration, minutes
    double r = 0;  // peak ratio, 0..1

    double IntensityCoefficient = 0;   // A*(1 + c*lg P)/167
    std::int32_t PeakIndex = 0;        // r*T rounded: the minute of the peak
    std::int32_t DurationMinutes = 0;  // T rounded: the last minute
};

// The seven field texts, as typed.
struct TStormTexts {
    std::string A, b, c, n, P, T, r;
};

// Shows one line of text to the user and returns once it is dismissed.
using TUserMessage = std::function<void(const std::string&)>;

// The message shown for a peak ratio outside 0..1.
inline constexpr std::string_view kPeakRatioOutOfRange = "r值超出取值范围！";

// Reads the texts in the order A, b, c, n, P, T, r (the first bad text ends
// the reading with its conversion error), then tests r: outside 0..1 the
// message goes to showMessage and the reading ends with EAbort. Then
//   IntensityCoefficient = ((lg P * c + 1) * A) / 167   in extended precision,
//   PeakIndex            = round(r * T)   (extended product, ties to even),
//   DurationMinutes      = round(T)       (ties to even).
// A rounded value outside the 64-bit range is an invalid operation; outside
// the 32-bit range it is a range-check error.
TStormParameters ReadStormParameters(const TStormTexts& texts, const TUserMessage& showMessage,
                                     std::string_view decimalSeparator);

}  // namespace chicago
