#include "storm/same_frequency.h"

#include <new>
#include <string>

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/formula_depth.h"

namespace chicago {

std::vector<std::int64_t> SameFrequencyDurations(std::int64_t durationMinutes)
{
    std::vector<std::int64_t> durations;
    for (const std::int64_t d : kSameFrequencyDurations)
        if (d < durationMinutes)
            durations.push_back(d);
    if (durationMinutes >= 1)
        durations.push_back(durationMinutes);
    return durations;
}

namespace {

// "minutes 40 to 44" for [from, to), counted as the template's rows count.
std::string Minutes(const TStormTemplate& storm, std::int64_t from, std::int64_t to)
{
    if (to - from == 1)
        return "minute " + std::to_string(storm.firstMinute + from);
    return "minutes " + std::to_string(storm.firstMinute + from) + " to " + std::to_string(storm.firstMinute + to - 1);
}

// The nested windows of step 1 in the template's minutes, each ring's rain
// found above zero.
struct TChosenWindows {
    std::vector<Extended> cumulative;  // cumulative[m]: the template's rain before minute m
    std::vector<std::int64_t> starts;
    std::vector<Extended> ringRain;

    Extended Rain(std::int64_t from, std::int64_t to) const { return cumulative[to] - cumulative[from]; }
};

TChosenWindows ChooseWindows(const TStormTemplate& storm, std::int64_t T, std::span<const std::int64_t> durations)
{
    if (durations.empty() || durations.back() != T)
        throw ERangeError();
    for (std::size_t j = 0; j < durations.size(); ++j)
        if (durations[j] < 1 || (j > 0 && durations[j] <= durations[j - 1]))
            throw ERangeError();
    const std::int64_t length = static_cast<std::int64_t>(storm.minutes.size());
    if (length < T)
        throw EException(storm.name + ": the template lasts " + std::to_string(length) +
                         " minutes, shorter than the storm's " + std::to_string(T));

    TChosenWindows chosen;
    try {
        chosen.cumulative.resize(static_cast<std::size_t>(length) + 1);
        chosen.starts.reserve(durations.size());
        chosen.ringRain.reserve(durations.size());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (std::int64_t m = 0; m < length; ++m)
        chosen.cumulative[m + 1] = chosen.cumulative[m] + storm.minutes[m];

    for (std::size_t j = 0; j < durations.size(); ++j) {
        const std::int64_t d = durations[j];
        std::int64_t lowest = 0, highest = length - d;
        std::int64_t innerFrom = 0, innerTo = 0;  // w_(j-1), empty for j = 0
        if (j > 0) {
            innerFrom = chosen.starts[j - 1];
            innerTo = innerFrom + durations[j - 1];
            lowest = std::max<std::int64_t>(0, innerTo - d);
            highest = std::min(highest, innerFrom);
        }
        std::int64_t best = lowest;
        for (std::int64_t s = lowest + 1; s <= highest; ++s)
            if (chosen.Rain(s, s + d) > chosen.Rain(best, best + d))
                best = s;
        chosen.starts.push_back(best);

        const std::int64_t from = best, to = best + d;
        if (j == 0)
            innerFrom = innerTo = from;
        const Extended ring = chosen.Rain(from, innerFrom) + chosen.Rain(innerTo, to);
        if (ring == 0) {
            if (j == 0)
                throw EException(storm.name + ": no rain in the wettest " + std::to_string(d) +
                                 " minutes of the template");
            std::string where;
            if (from < innerFrom)
                where = Minutes(storm, from, innerFrom);
            if (innerTo < to)
                where += (where.empty() ? "" : " and ") + Minutes(storm, innerTo, to);
            throw EException(storm.name + ": no rain between the " + std::to_string(durations[j - 1]) + "- and " +
                             std::to_string(d) + "-minute windows (" + where + ")");
        }
        chosen.ringRain.push_back(ring);
    }
    return chosen;
}

}  // namespace

void CheckSameFrequencyTemplate(const TStormTemplate& storm, std::int64_t durationMinutes)
{
    const std::vector<std::int64_t> durations = SameFrequencyDurations(durationMinutes);
    (void)ChooseWindows(storm, durationMinutes, durations);
}

TSameFrequencyStorm BuildSameFrequencyStorm(const TStormParameters& params, const TStormTemplate& storm)
{
    const std::vector<std::int64_t> durations = SameFrequencyDurations(params.DurationMinutes);
    return BuildSameFrequencyStorm(params, storm, durations);
}

TSameFrequencyStorm BuildSameFrequencyStorm(const TStormParameters& params, const TStormTemplate& storm,
                                            std::span<const std::int64_t> durations)
{
    const std::int64_t T = params.DurationMinutes;
    if (!BlockStepProblem(params.T, 1).empty() || params.T != static_cast<double>(T))
        throw ERangeError();
    const TChosenWindows chosen = ChooseWindows(storm, T, durations);

    TSameFrequencyStorm result;
    try {
        result.minutes.assign(static_cast<std::size_t>(T), 0.0);
        result.windows.reserve(durations.size());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    const std::int64_t origin = chosen.starts.back();
    result.templateStart = origin;
    for (std::size_t j = 0; j < durations.size(); ++j)
        result.windows.push_back({durations[j], chosen.starts[j] - origin});

    // Each ring scaled to its increment of the formula's depth.
    const TFormulaDepth depth(params);
    Extended inner = 0;  // D(d_(j-1))
    for (std::size_t j = 0; j < durations.size(); ++j) {
        const std::int64_t from = chosen.starts[j], to = from + durations[j];
        const std::int64_t innerFrom = j == 0 ? from : chosen.starts[j - 1];
        const std::int64_t innerTo = j == 0 ? from : innerFrom + durations[j - 1];
        const Extended outer = depth(static_cast<Extended>(durations[j]));
        const Extended increment = ext::Sub(outer, inner);
        inner = outer;
        const auto scale = [&](std::int64_t a, std::int64_t b) {
            for (std::int64_t m = a; m < b; ++m)
                result.minutes[m - origin] =
                    ext::StoreDouble(ext::Div(ext::Mul(storm.minutes[m], increment), chosen.ringRain[j]));
        };
        scale(from, innerFrom);
        scale(innerTo, to);
    }
    return result;
}

TBlockSeries SumIntoBlocks(std::span<const double> minutes, std::int64_t stepMinutes)
{
    const std::int64_t count = static_cast<std::int64_t>(minutes.size());
    if (stepMinutes < 1 || count % stepMinutes != 0)
        throw ERangeError();
    TBlockSeries blocks;
    try {
        blocks.resize(static_cast<std::size_t>(count / stepMinutes));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        Extended sum = 0;
        for (std::int64_t m = 0; m < stepMinutes; ++m)
            sum = ext::Add(sum, minutes[k * stepMinutes + m]);
        blocks[k] = ext::StoreDouble(sum);
    }
    return blocks;
}

}  // namespace chicago
