// The seven storm parameters and the values derived from them.
//
// The storm follows the intensity formula
//   i(t) = A*(1 + c*lg P) / (167*(t + b)^n)   mm/min,  t in minutes,
// the usual Chinese form q = 167*A1*(1 + c*lg P)/(t + b)^n L/(s*ha) read
// with A = 167*A1: A is the L/(s*ha) constant of that form, and the 167
// turns L/(s*ha) into mm/min (1 mm/min = 10 000 L/ha per 60 s
// = 166.7 L/(s*ha)).
//
//   symbol                 unit               meaning
//   A                      L/(s*ha) * min^n   numerator constant of q
//   b                      min                time offset
//   c                      1                  return-period coefficient
//   n                      1                  exponent of (t + b)
//   P                      years              return period
//   T                      min                storm duration
//   r                      1, 0..1            peak ratio: the share of T
//                                             before the peak
//   IntensityCoefficient   mm/min * min^n     a = A*(1 + c*lg P)/167, so
//                                             that i(t) = a/(t + b)^n
//   PeakIndex              minute (index)     round(r*T): the peak's minute
//   DurationMinutes        minute (index)     round(T): the last minute; the
//                                             series has DurationMinutes + 1
//                                             values, minutes 0..DurationMinutes
#pragma once

#include <cstdint>
#include <exception>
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

// The formula's 167: L/(s*ha) in one mm/min (10 000 L/ha per 60 s =
// 166.7, taken as 167), the divisor of IntensityCoefficient.
inline constexpr double kLitresPerHectareSecondInMmPerMinute = 167;

// The seven field texts, as typed.
struct TStormTexts {
    std::string A, b, c, n, P, T, r;
};

// Shows one line of text to the user and returns once it is dismissed.
using TUserMessage = std::function<void(const std::string&)>;

// The message shown for a peak ratio outside 0..1.
inline constexpr std::string_view kPeakRatioOutOfRange = "r值超出取值范围！";

// One number as typed: its text, kept only to echo it in messages and
// reports, and its value, or why it has none.
struct TTypedNumber {
    std::string text;
    double value = 0;
    std::exception_ptr failure;  // the reading's EConvertError or EOverflow; null when value holds

    bool Read() const { return !failure; }
    // The value; raises the failure of a text that is no number.
    double Value() const;
};

// Reads one typed number (ParseNumberText), its failure kept: the one place
// a storm's numbers are read from their texts.
TTypedNumber ReadTypedNumber(std::string text, std::string_view decimalSeparator);

// A number that comes as a number (a formula file's coefficient), with the
// text it is shown as.
TTypedNumber GivenNumber(double value, std::string text);

// The seven, read.
struct TStormNumbers {
    TTypedNumber A, b, c, n, P, T, r;

    // The seven texts, as typed (or shown).
    TStormTexts Texts() const;
};

// Reads the seven texts, every one whatever the others hold.
TStormNumbers ReadStormNumbers(const TStormTexts& texts, std::string_view decimalSeparator);

// The parameters of the seven: the first, in the order A, b, c, n, P, T, r,
// that is no number ends the reading with its conversion error; then r is
// tested: outside 0..1 the message goes to showMessage and the reading ends
// with EAbort. Then
//   IntensityCoefficient = ((lg P * c + 1) * A) / 167   in extended precision,
//   PeakIndex            = round(r * T)   (extended product, ties to even),
//   DurationMinutes      = round(T)       (ties to even).
// A rounded value outside the 64-bit range is an invalid operation; outside
// the 32-bit range it is a range-check error.
TStormParameters StormParametersOf(const TStormNumbers& numbers, const TUserMessage& showMessage);

// StormParametersOf of the seven texts read (ReadStormNumbers).
TStormParameters ReadStormParameters(const TStormTexts& texts, const TUserMessage& showMessage,
                                     std::string_view decimalSeparator);

}  // namespace chicago
