#include "storm/block_storm.h"

#include <charconv>
#include <cmath>
#include <new>

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/cumulative_depth.h"

namespace chicago {

namespace {

std::string Shortest(double x)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, x);
    return std::string(text, result.ptr);
}

bool IsWhole(double x) { return std::isfinite(x) && std::trunc(x) == x; }

}  // namespace

std::string BlockStepProblem(double T, double step)
{
    if (!IsWhole(step) || step < 1)
        return "the step must be a whole number of minutes, 1 or more, not " + Shortest(step);
    if (!IsWhole(T) || T < step || std::fmod(T, step) != 0)
        return "the duration T = " + Shortest(T) + " is not a whole number of " + Shortest(step) +
               "-minute steps";
    return {};
}

TBlockSeries BuildBlockStorm(const TStormParameters& params, std::int64_t stepMinutes)
{
    if (!BlockStepProblem(params.T, static_cast<double>(stepMinutes)).empty() ||
        params.T != static_cast<double>(params.DurationMinutes))
        throw ERangeError();
    const std::int64_t count = params.DurationMinutes / stepMinutes;
    if (count * static_cast<std::int64_t>(sizeof(double)) > kLargestSeriesBytes)
        throw ERangeError();
    TBlockSeries blocks;
    try {
        blocks.assign(static_cast<std::size_t>(count), 0.0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }

    const TCumulativeDepth cumulative(params);
    Extended start = 0;  // H(0)
    for (std::int64_t k = 0; k < count; ++k) {
        const Extended end = cumulative(static_cast<Extended>((k + 1) * stepMinutes));
        blocks[k] = ext::StoreDouble(ext::Sub(end, start));
        start = end;
    }
    return blocks;
}

}  // namespace chicago
