#include "storm/cumulative_depth.h"

namespace chicago {

TCumulativeDepth::TCumulativeDepth(const TStormParameters& params)
    : depth_(params),
      duration_(params.T),
      r_(params.r),
      afterRatio_(ext::Sub(1, static_cast<Extended>(params.r))),
      peak_(ext::Mul(params.r, params.T)),
      total_(depth_(params.T)),
      beforePeak_(ext::Mul(r_, total_))
{
}

}  // namespace chicago
