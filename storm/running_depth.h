// The running depth of a storm: the rain fallen up to and including each
// minute, the sum the data files and every export show.
#pragma once

#include <span>
#include <vector>

#include "numeric/extended.h"
#include "storm/series.h"

namespace chicago {

// depth + intensity, added in extended precision and stored as a double
// (EOverflow past the double range), where:
//   depth      the running depth after the minutes so far, mm
//   intensity  the next minute's intensity, mm/min (one minute's rain, mm)
inline double AddMinute(double depth, double intensity)
{
    return ext::StoreDouble(static_cast<Extended>(depth) + intensity);
}

// Element k: the depth in mm after minutes 0..k of the series.
std::vector<double> RunningDepths(std::span<const double> series);

}  // namespace chicago
