// A storm scaled up or down as a whole, for climate uplift or areal
// reduction.
#pragma once

#include <span>
#include <string>

#include "platform/messages.h"

namespace chicago {

// Why F cannot scale a storm, or an empty text when it can: F must be a
// finite number above 0.
TMessage ScaleProblem(double F);

// Multiplies every value in place:
//   v' = F*v
// where:
//   v  an intensity (mm/min) or a depth (mm) of the storm
//   F  the scale factor, dimensionless, above 0
// Each product is taken in extended precision and rounded once to a
// double; a product beyond the double range is an overflow, raised at the
// first such value with those before it already scaled. F = 1 leaves every
// value as it is, bit for bit.
void ScaleValues(std::span<double> values, double F);

}  // namespace chicago
