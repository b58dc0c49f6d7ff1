// The same-frequency design storm (同频率分析法): a typical observed storm
// rescaled so that each window around its peak holds the formula's depth
// of its duration, all of one return period.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "storm/block_storm.h"
#include "storm/parameters.h"
#include "storm/storm_template.h"

namespace chicago {

// The window durations of the long-duration formula reports, minutes.
inline constexpr std::int64_t kSameFrequencyDurations[] = {5,   10,  15,  20,  30,  45,   60,   90,   120, 150,
                                                           180, 240, 360, 540, 720, 900, 1080, 1260, 1440};

// One of the nested windows, in minutes of the design storm.
struct TSameFrequencyWindow {
    std::int64_t duration = 0;  // d
    std::int64_t start = 0;     // the window is [start, start + d)
};

struct TSameFrequencyStorm {
    TBlockSeries minutes;                       // mm a minute, minutes 0 .. T - 1
    std::int64_t templateStart = 0;             // the template's minute (from its first row) that became minute 0
    std::vector<TSameFrequencyWindow> windows;  // innermost first; the last is the whole storm
};

// The durations for a storm of T minutes: those of kSameFrequencyDurations
// below T, then T.
std::vector<std::int64_t> SameFrequencyDurations(std::int64_t durationMinutes);

// The steps, on the template x_m (mm a minute, TStormTemplate):
//   1. w_1 is the window of d_1 minutes holding the most rain of the
//      template; each next w_j the window of d_j minutes holding the most
//      rain among those that contain w_(j-1). Of equal windows the earliest
//      is taken. The last, of T minutes, is the design storm's span.
//   2. Ring j is w_j less w_(j-1) (ring 1 is w_1), holding R_j of the
//      template's rain; each of its minutes is scaled by one factor:
//        y_m = x_m * (D(d_j) - D(d_(j-1))) / R_j   mm,  D(d_0) = 0
//      so every window w_j holds D(d_1) + the rings' increments = D(d_j),
//      and the template's shape inside each ring is kept.
// where:
//   D    the formula's depth over a duration (TFormulaDepth), mm
//   d_j  the durations (SameFrequencyDurations(T) by default), minutes
// Each D(d_j) is computed once in extended precision, each y_m rounded once
// to a double.
//
// Raises EException naming the template for one shorter than T minutes,
// and for a ring of no rain (R_j = 0), which no factor can scale. T must be
// a whole number of minutes equal to DurationMinutes, the durations
// increasing and ending with T; otherwise ERangeError. The formula's faults
// are raised as they come, in increasing duration.
TSameFrequencyStorm BuildSameFrequencyStorm(const TStormParameters& params, const TStormTemplate& storm,
                                            std::span<const std::int64_t> durations);
TSameFrequencyStorm BuildSameFrequencyStorm(const TStormParameters& params, const TStormTemplate& storm);

// The checks of BuildSameFrequencyStorm that need only the template and T
// (minutes, at least 1), at the default durations: EException naming the
// template for one shorter than T or with a ring of no rain.
void CheckSameFrequencyTemplate(const TStormTemplate& storm, std::int64_t durationMinutes);

// Sums a minute series into blocks of step minutes (each sum in extended
// precision, rounded once); the count of minutes must be a multiple of the
// step, otherwise ERangeError.
TBlockSeries SumIntoBlocks(std::span<const double> minutes, std::int64_t stepMinutes);

}  // namespace chicago
