// What is probably not what was meant in a storm that is computed as asked:
// negative rain, and an A of the size of a formula published in mm/min.
// The command line writes them on standard error in English; the design
// report shows them on its first page in Chinese.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storm/parameters.h"

namespace chicago {

// The minutes of a series with negative rain.
struct TNegativeRain {
    std::size_t firstMinute = 0;  // the first negative one
    std::size_t count = 0;        // how many are negative
    std::size_t minutes = 0;      // of how many
    bool nAboveOne = false;       // n > 1: the curve falls below zero from s*b/(n - 1) minutes off the peak
};

// Nothing for a series without negative values.
std::optional<TNegativeRain> FindNegativeRain(std::span<const double> series, const TStormParameters& params);

// A typed A above 0 and below 100 is of the size of the A1 of a formula
// published in mm/min, i = A1*(1 + c*lg P)/(t + b)^n, whose storm is 167
// times that of this program's form with the same number.
struct TMmPerMinuteA {
    std::string typed;    // A as typed, without its surrounding spaces
    std::string product;  // 167*A, the A of that formula here (MmPerMinuteA)
};

// Nothing for an A out of that range or a text that is no number.
std::optional<TMmPerMinuteA> FindMmPerMinuteA(const TTypedNumber& A, const std::string& decimalSeparator);

// 167*A as the warnings write it: at most 15 significant digits (so that
// 167 times a typed decimal comes out as that exact product), the regional
// separator.
std::string MmPerMinuteA(double A, const std::string& decimalSeparator);

// The report's warnings, in Chinese, one text each, in the order the
// command line gives them: the A of mm/min size (unless the A is to be
// taken as typed), then the negative rain with its first minute and, where
// given, how many of the report's blocks are negative.
std::vector<std::string> ReportWarnings(const std::optional<TMmPerMinuteA>& mmPerMinuteA,
                                        const std::optional<TNegativeRain>& negativeRain,
                                        std::span<const double> blockDepth);

}  // namespace chicago
