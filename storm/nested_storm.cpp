#include "storm/nested_storm.h"

#include <cmath>
#include <new>

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/formula_depth.h"

namespace chicago {

namespace {

// The depth of each block, D(k*step) - D((k-1)*step), into `increments`
// (one a block).
void FillIncrements(std::vector<double>& increments, const TStormParameters& params, std::int64_t stepMinutes)
{
    const TFormulaDepth depth(params);
    (void)depth(static_cast<Extended>(params.T));  // D(T)'s fault comes first, as for the blocks
    Extended previous = 0;                         // D(0)
    for (std::size_t k = 1; k <= increments.size(); ++k) {
        const Extended current = depth(static_cast<Extended>(static_cast<std::int64_t>(k) * stepMinutes));
        increments[k - 1] = ext::StoreDouble(ext::Sub(current, previous));
        previous = current;
    }
}

// The peak's block, and into shareBefore the part of it that lies before
// the peak.
std::int64_t PeakBlock(const TStormParameters& params, std::int64_t stepMinutes, std::int64_t count,
                       Extended& shareBefore)
{
    // r*T within the rounding of r of a whole minute is that minute: r =
    // 0.3 of T = 120 is stored a little below 0.3, and its peak is minute 36.
    Extended peak = ext::Mul(static_cast<Extended>(params.r), params.T);
    if (const Extended whole = std::round(peak); std::fabs(peak - whole) <= peak * 1e-15L)
        peak = whole;
    const Extended step = static_cast<Extended>(stepMinutes);
    std::int64_t p = static_cast<std::int64_t>(std::floor(peak / step));
    if (p >= count)
        p = count - 1;
    shareBefore = (peak - static_cast<Extended>(p) * step) / step;
    return p;
}

// Places the blocks from the peak's outwards, each on the side that keeps
// the rain before the peak nearest r of the rain placed.
void PlaceAroundPeak(TNestedStorm& storm, const std::vector<double>& increments, Extended r,
                     Extended peakShareBefore)
{
    const auto count = static_cast<std::int64_t>(increments.size());
    const std::int64_t p = storm.peakBlock;
    std::int64_t first = p, last = p;  // the blocks placed so far
    storm.blocks[p] = increments[0];
    storm.order[0] = p;
    Extended before = peakShareBefore * increments[0];  // placed rain before minute r*T
    Extended placed = increments[0];
    for (std::int64_t k = 1; k < count; ++k) {
        const Extended d = increments[k];
        const Extended total = placed + d;
        bool goBefore;
        if (first == 0)
            goBefore = false;
        else if (last == count - 1)
            goBefore = true;
        else
            goBefore = std::fabs(before + d - r * total) <= std::fabs(before - r * total);
        const std::int64_t at = goBefore ? --first : ++last;
        storm.blocks[at] = increments[k];
        storm.order[k] = at;
        if (goBefore)
            before += d;
        placed = total;
    }
}

}  // namespace

TNestedStorm BuildNestedStorm(const TStormParameters& params, std::int64_t stepMinutes)
{
    if (!BlockStepProblem(params.T, static_cast<double>(stepMinutes)).empty() ||
        params.T != static_cast<double>(params.DurationMinutes))
        throw ERangeError();
    const std::int64_t count = params.DurationMinutes / stepMinutes;
    if (count * static_cast<std::int64_t>(sizeof(double)) > 2147483647)
        throw ERangeError();

    TNestedStorm storm;
    storm.step = stepMinutes;
    std::vector<double> increments;
    try {
        storm.blocks.assign(static_cast<std::size_t>(count), 0.0);
        storm.order.resize(static_cast<std::size_t>(count));
        increments.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    FillIncrements(increments, params, stepMinutes);
    Extended peakShareBefore;
    storm.peakBlock = PeakBlock(params, stepMinutes, count, peakShareBefore);
    PlaceAroundPeak(storm, increments, params.r, peakShareBefore);
    return storm;
}

}  // namespace chicago
