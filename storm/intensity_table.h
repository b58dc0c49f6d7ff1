// The formula's intensities at the standard durations, as a city's
// storm-intensity formula report prints them: q in L/(s*ha) and i in mm/min.
#pragma once

#include <cstdint>
#include <vector>

#include "storm/parameters.h"

namespace chicago {

// One duration of the table.
struct TIntensityRow {
    std::int64_t duration = 0;  // t, minutes
    double q = 0;               // L/(s*ha); NaN where the formula faults at t
    double i = 0;               // mm/min; NaN likewise
};

// The durations the formula reports tabulate, in minutes: the short-duration
// table's to 180, then the long-duration formulas' to a day.
inline constexpr std::int64_t kIntensityTableDurations[] = {5,   10,  15,  20,  30,  45,  60,  90,
                                                            120, 150, 180, 240, 360, 720, 1440};

// The rows of kIntensityTableDurations up to T, and T itself when it is a
// whole number of minutes that the list does not hold:
//   i(t) = a / (t + b)^n          mm/min
//   q(t) = 167 * a / (t + b)^n    L/(s*ha)
// where:
//   a  IntensityCoefficient, A*(1 + c*lg P)/167, mm/min * min^n
//   b  the formula's time offset, minutes
//   n  its exponent
//   t  the duration, minutes
// each in extended precision and rounded once to a double. A duration
// where a step faults (t + b <= 0 with a non-integral n, a zero power, an
// overflow) keeps its row with NaN values: the table shows the rest.
std::vector<TIntensityRow> BuildIntensityTable(const TStormParameters& params);

}  // namespace chicago
