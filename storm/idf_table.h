// The storm checked against its formula: for each duration, the most rain
// any window of that length holds, beside the formula's depth.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "storm/parameters.h"

namespace chicago {

// The largest depth some window holds, and where that window starts.
struct TWindowDepth {
    double depth = 0;        // mm
    std::int64_t start = 0;  // minutes from the storm's start
};

// The largest depth over any window of d minutes of a series of values,
// each the depth of one interval of s minutes, held evenly over it:
//   W(x) = C(x + d) - C(x),  0 <= x <= N*s - d
// where:
//   C  the cumulative depth, linear within each interval, mm
//   N  the number of values
//   s  stepMinutes, the interval of the values, minutes
//   d  windowMinutes, the window, minutes
//   x  the window's start, minutes
// A point series (mm/min, each value held for one minute, as SWMM and the
// data files take it) is passed with s = 1; a block storm with its step.
//
// W is linear between the positions where one end of the window meets an
// interval edge, so the largest is found among those: windows that start at
// an edge and windows that end at one. When d is a multiple of s these are
// the windows of d/s whole intervals; otherwise each holds d/s whole
// intervals, rounded down, and the remaining fraction of the next interval
// (starting at an edge) or of the one before (ending at one). One running
// sum makes this O(N) for each d; the winning window is then summed afresh
// so that its depth carries no drift. Of equal windows the earliest wins;
// a d of N*s or more gives the whole series, starting at 0. The sums are in
// extended precision and rounded once to a double (overflow raised).
// d < 1 or s < 1 is an ERangeError.
TWindowDepth LargestWindowDepth(std::span<const double> values, std::int64_t stepMinutes,
                                std::int64_t windowMinutes);

// The durations of the table, in minutes, increasing, each once: the
// standard ones 5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360,
// 720, 1440 up to T, the step and T itself (when at least 1), and those of
// extra from 1 to T (the windows a storm was built to, such as a
// same-frequency storm's).
std::vector<std::int64_t> IdfDurations(std::int64_t durationMinutes, std::int64_t stepMinutes,
                                       std::span<const std::int64_t> extra = {});

// One duration of the table.
struct TIdfRow {
    std::int64_t duration = 0;     // d, minutes
    double formulaDepth = 0;       // F*D(d), mm
    double windowDepth = 0;        // the largest depth of a d-minute window of the values, mm
    std::int64_t windowStart = 0;  // where that window starts, minutes
    double ratio = 0;              // windowDepth / formulaDepth
};

// The table for the durations of IdfDurations(DurationMinutes, step, extra):
//   formulaDepth = F*D(d),  windowDepth = max W (LargestWindowDepth),
//   ratio = windowDepth/formulaDepth
// where:
//   D      the formula's depth (TFormulaDepth), mm
//   F      scale, the factor the exported values were multiplied by
//   values the exported values, already scaled by F: the point series
//          (step 1) or the block depths (the block step)
// For a block storm the ratio is 1 wherever the window tp - r*d .. tp +
// (1 - r)*d starts and ends on block edges, and never above 1 (up to the
// rounding of the stored values) while D is concave; for a point series
// the short durations show ratios above 1. Each row's steps are checked in
// the order D(d), F*D(d), the window, the ratio; the first fault ends the
// table (a storm of zero rain makes its ratio 0/0, an invalid operation).
std::vector<TIdfRow> BuildIdfTable(const TStormParameters& params, std::span<const double> values,
                                   std::int64_t stepMinutes, double scale,
                                   std::span<const std::int64_t> extraDurations = {});

}  // namespace chicago
