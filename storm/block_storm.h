// The storm as blocks of a whole number of minutes, each holding exactly
// the rain that falls in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "storm/parameters.h"

namespace chicago {

// Element k is the depth in mm of block k, the minutes [k*step, (k+1)*step).
using TBlockSeries = std::vector<double>;

// Why a step cannot cut a storm of T minutes into blocks, or an empty text
// when it can: the step must be a whole number of minutes, at least 1, and
// T a whole number of steps, at least one.
TMessage BlockStepProblem(double T, double step);

// The T/step block depths
//   depth_k = H((k + 1)*step) - H(k*step)   mm,  k = 0 .. T/step - 1
// where:
//   H     the cumulative depth of the storm (TCumulativeDepth), mm
//   T     the storm's duration params.T, minutes
//   step  the block length, minutes
// Each edge value of H is computed once and held in extended precision,
// and each difference is rounded once to a double, so the depths add up to
// D(T) to within a unit or two in its last place. D(T) is computed first,
// then the edges in increasing time; the first fault ends the build.
//
// The storm must pass BlockStepProblem (and T must equal DurationMinutes);
// otherwise ERangeError. ERangeError too for a series over 2^31 - 1 bytes,
// EOutOfMemory when memory runs out.
TBlockSeries BuildBlockStorm(const TStormParameters& params, std::int64_t stepMinutes);

}  // namespace chicago
