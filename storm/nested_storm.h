// The nested-block storm of one frequency (the alternating-block method
// with a peak ratio): blocks of one step whose windows around the peak each
// hold the formula's depth of their duration.
#pragma once

#include <cstdint>
#include <vector>

#include "storm/block_storm.h"
#include "storm/parameters.h"

namespace chicago {

// The storm and the order its blocks were placed in.
struct TNestedStorm {
    TBlockSeries blocks;              // mm, block k the minutes [k*step, (k+1)*step)
    std::int64_t step = 0;            // minutes a block
    std::int64_t peakBlock = 0;       // the block that holds minute r*T
    std::vector<std::int64_t> order;  // order[j]: where the (j+1)-th largest increment went
};

// The N = T/step block depths are the increments of the formula's depth
//   d_k = D(k*step) - D((k - 1)*step)   mm,  k = 1 .. N,  D(0) = 0
// where:
//   D     the formula's depth over a duration (TFormulaDepth), mm
//   T     the storm's duration params.T, minutes
//   step  the block length, minutes
// placed as follows:
//   - d_1 goes in the peak block p = floor(r*T/step) (the last block when
//     r*T = T), the block that holds minute r*T (an r*T within 1e-15 of
//     itself of a whole minute, the rounding of r, is taken as that minute);
//   - each next d_k goes right before or right after the blocks placed so
//     far: on the side that leaves the share of the placed rain falling
//     before minute r*T nearer to r (before on a tie), or on the only side
//     left once the other has reached the storm's start or end. The rain
//     before minute r*T counts the blocks placed before p and the part
//     (r*T - p*step)/step of the peak block.
// So the first k blocks placed form one window of k*step minutes that holds
// d_1 + ... + d_k = D(k*step); while D is concave (0 < n < 1, b >= 0) the
// increments fall with k and no window of k*step minutes holds more.
//
// Each D(k*step) is computed once in extended precision, D(T) first, and
// each increment rounded once to a double; the first fault ends the build.
// The storm must pass BlockStepProblem (and T must equal DurationMinutes);
// otherwise ERangeError, as for BuildBlockStorm.
TNestedStorm BuildNestedStorm(const TStormParameters& params, std::int64_t stepMinutes);

}  // namespace chicago
