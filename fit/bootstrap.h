// The fit's uncertainty by the bootstrap: the used years drawn with
// replacement, each duration's curve fitted again to the samples of the
// years drawn (by the same distribution and estimate; least squares starts
// from the whole record's curve, RefitCurve), and the design
// intensity at each return period taken from each resample. The band is
// the 5 % and 95 % quantiles of the resamples (type 7: linear between
// order statistics), a 90 % band.
//
// The draws come from a 64-bit Mersenne Twister with a fixed seed, the
// year the index of a draw modulo the years, so a run gives the same band
// on every machine and every thread count. A resample whose curve cannot be
// fitted is drawn again (at most as many again as asked).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fit/record_analysis.h"

namespace chicago::fit {

inline constexpr std::uint64_t kBootstrapSeed = 20140101;

// The band of `resamples` resamples of the analysis's years, on up to
// `threads` threads (0: every CPU the process may use).
TIntensityBand Bootstrap(const TRecordAnalysis& analysis, std::size_t resamples, unsigned threads = 0);

}  // namespace chicago::fit
