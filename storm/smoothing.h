// Flattening the peak of a storm into a plateau of five equal minutes.
#pragma once

#include <cstdint>

#include "storm/series.h"

namespace chicago {

// Replaces five minutes around the peak by their mean (summed in extended
// precision in the window's order, divided by 5, rounded once to a double):
//   r = 0        PeakIndex, +1, +2, +3, +4
//   r = 1        PeakIndex, -1, -2, -3, -4
//   otherwise    PeakIndex, +1, +2, -1, -2
// A window that would reach outside the series is moved to the nearest
// position inside it that still holds five minutes. A series of fewer than
// five values has all its values replaced by their mean; an empty series
// stays empty. Nothing outside the series is read or written.
void SmoothPeak(TRainSeries& series, double r, std::int32_t peakIndex);

}  // namespace chicago
