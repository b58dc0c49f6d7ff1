#include "storm/same_frequency.h"

#include <new>
#include <string>

#include "platform/errors.h"
#include "platform/extended.h"
#include "storm/formula_depth.h"

namespace chicago {

namespace {

// "minutes 40 to 44" for [from, to), counted as the template's rows count.
std::string Minutes(const TStormTemplate& storm, std::int64_t from, std::int64_t to)
{
    if (to - from == 1)
        return "minute " + std::to_string(storm.firstMinute + from);
    return "minutes " + std::to_string(storm.firstMinute + from) + " to " + std::to_string(storm.firstMinute + to - 1);
}

}  // namespace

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

TSameFrequencyStorm BuildSameFrequencyStorm(const TStormParameters& params, const TStormTemplate& storm)
{
    const std::vector<std::int64_t> durations = SameFrequencyDurations(params.DurationMinutes);
    return BuildSameFrequencyStorm(params, storm, durations);
}

TSameFrequencyStorm BuildSameFrequencyStorm(const TStormParameters& params, const TStormTemplate& storm,
                                            std::span<const std::int64_t> durations)
{
    const std::int64_t T = params.DurationMinutes;
    if (!BlockStepProblem(params.T, 1).empty() || params.T != static_cast<double>(T) || durations.empty() ||
        durations.back() != T)
        throw ERangeError();
    for (std::size_t j = 0; j < durations.size(); ++j)
        if (durations[j] < 1 || (j > 0 && durations[j] <= durations[j - 1]))
            throw ERangeError();

    const std::int64_t length = static_cast<std::int64_t>(storm.minutes.size());
    if (length < T)
        throw EException(storm.name + ": the template lasts " + std::to_string(length) +
                         " minutes, shorter than the storm's " + std::to_string(T));

    TSameFrequencyStorm result;
    std::vector<Extended> cumulative;  // cumulative[m]: the template's rain before minute m
    try {
        cumulative.resize(static_cast<std::size_t>(length) + 1);
        result.minutes.assign(static_cast<std::size_t>(T), 0.0);
        result.windows.reserve(durations.size());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (std::int64_t m = 0; m < length; ++m)
        cumulative[m + 1] = cumulative[m] + storm.minutes[m];
    const auto rain = [&](std::int64_t from, std::int64_t to) { return cumulative[to] - cumulative[from]; };

    // Step 1: the nested windows, in the template's minutes.
    std::vector<std::int64_t> starts;
    starts.reserve(durations.size());
    for (std::size_t j = 0; j < durations.size(); ++j) {
        const std::int64_t d = durations[j];
        std::int64_t lowest = 0, highest = length - d;
        if (j > 0) {
            const std::int64_t inner = starts[j - 1], innerEnd = inner + durations[j - 1];
            lowest = std::max<std::int64_t>(0, innerEnd - d);
            highest = std::min(highest, inner);
        }
        std::int64_t best = lowest;
        for (std::int64_t s = lowest + 1; s <= highest; ++s)
            if (rain(s, s + d) > rain(best, best + d))
                best = s;
        starts.push_back(best);
    }
    const std::int64_t origin = starts.back();
    result.templateStart = origin;
    for (std::size_t j = 0; j < durations.size(); ++j)
        result.windows.push_back({durations[j], starts[j] - origin});

    // Step 2: each ring scaled to its increment of the formula's depth.
    const TFormulaDepth depth(params);
    Extended inner = 0;  // D(d_(j-1))
    for (std::size_t j = 0; j < durations.size(); ++j) {
        const std::int64_t from = starts[j], to = starts[j] + durations[j];
        const std::int64_t innerFrom = j == 0 ? from : starts[j - 1];
        const std::int64_t innerTo = j == 0 ? from : starts[j - 1] + durations[j - 1];
        const Extended ringRain = rain(from, innerFrom) + rain(innerTo, to);
        if (ringRain == 0) {
            if (j == 0)
                throw EException(storm.name + ": no rain in the wettest " + std::to_string(durations[0]) +
                                 " minutes of the template");
            std::string where;
            if (from < innerFrom)
                where = Minutes(storm, from, innerFrom);
            if (innerTo < to)
                where += (where.empty() ? "" : " and ") + Minutes(storm, innerTo, to);
            throw EException(storm.name + ": no rain between the " + std::to_string(durations[j - 1]) + "- and " +
                             std::to_string(durations[j]) + "-minute windows (" + where + ")");
        }
        const Extended outer = depth(static_cast<Extended>(durations[j]));
        const Extended increment = ext::Sub(outer, inner);
        inner = outer;
        const auto scale = [&](std::int64_t a, std::int64_t b) {
            for (std::int64_t m = a; m < b; ++m)
                result.minutes[m - origin] = ext::StoreDouble(ext::Div(ext::Mul(storm.minutes[m], increment), ringRain));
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
