#include "storm/idf_table.h"

#include <algorithm>

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/formula_depth.h"

namespace chicago {

namespace {

struct TWindow {
    Extended depth = 0;
    std::int64_t start = 0;
};

// Sum of values[first .. first + count - 1], in extended precision.
Extended Sum(const double* values, std::int64_t first, std::int64_t count)
{
    Extended sum = 0;
    for (std::int64_t i = first; i < first + count; ++i)
        sum += values[i];
    return sum;
}

TWindow LargestWindow(std::span<const double> values, std::int64_t step, std::int64_t d)
{
    if (step < 1 || d < 1)
        throw ERangeError();
    const double* v = values.data();
    const std::int64_t count = static_cast<std::int64_t>(values.size());
    if (count == 0 || d >= count * step)
        return {Sum(v, 0, count), 0};

    const std::int64_t whole = d / step;  // whole intervals in a window, < count
    const std::int64_t rest = d % step;   // minutes of one more interval
    // The part of interval i that a window holds: value*rest is exact in
    // extended precision, so only the division rounds.
    const auto share = [&](std::int64_t i) {
        return static_cast<Extended>(v[i]) * static_cast<Extended>(rest) / static_cast<Extended>(step);
    };

    // The window of the whole intervals first .. first + whole - 1, with the
    // share of interval partial (-1: none).
    std::int64_t bestFirst = 0;
    std::int64_t bestPartial = -1;
    std::int64_t bestStart = 0;
    Extended best = 0;
    bool found = false;
    const auto consider = [&](Extended depth, std::int64_t first, std::int64_t partial, std::int64_t start) {
        if (!found || depth > best) {
            found = true;
            best = depth;
            bestFirst = first;
            bestPartial = partial;
            bestStart = start;
        }
    };

    Extended running = Sum(v, 0, whole);
    for (std::int64_t first = 0;; ++first) {
        if (rest == 0) {
            consider(running, first, -1, first * step);
        } else {
            // Ending on the edge after the whole intervals, then starting on
            // the edge before them: in increasing start.
            if (first >= 1)
                consider(running + share(first - 1), first, first - 1, first * step - rest);
            if (first + whole < count)
                consider(running + share(first + whole), first, first + whole, first * step);
        }
        if (first + whole >= count)
            break;
        running += static_cast<Extended>(v[first + whole]) - static_cast<Extended>(v[first]);
    }

    Extended depth = Sum(v, bestFirst, whole);
    if (bestPartial >= 0)
        depth += share(bestPartial);
    return {depth, bestStart};
}

}  // namespace

TWindowDepth LargestWindowDepth(std::span<const double> values, std::int64_t stepMinutes,
                                std::int64_t windowMinutes)
{
    const TWindow w = LargestWindow(values, stepMinutes, windowMinutes);
    return {ext::StoreDouble(w.depth), w.start};
}

std::vector<std::int64_t> IdfDurations(std::int64_t durationMinutes, std::int64_t stepMinutes,
                                       std::span<const std::int64_t> extra)
{
    static constexpr std::int64_t kStandard[] = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 720, 1440};
    std::vector<std::int64_t> durations;
    for (const std::int64_t d : kStandard)
        if (d <= durationMinutes)
            durations.push_back(d);
    if (stepMinutes >= 1)
        durations.push_back(stepMinutes);
    if (durationMinutes >= 1)
        durations.push_back(durationMinutes);
    for (const std::int64_t d : extra)
        if (d >= 1 && d <= durationMinutes)
            durations.push_back(d);
    std::sort(durations.begin(), durations.end());
    durations.erase(std::unique(durations.begin(), durations.end()), durations.end());
    return durations;
}

std::vector<TIdfRow> BuildIdfTable(const TStormParameters& params, std::span<const double> values,
                                   std::int64_t stepMinutes, double scale,
                                   std::span<const std::int64_t> extraDurations)
{
    const TFormulaDepth formula(params);
    std::vector<TIdfRow> rows;
    for (const std::int64_t d : IdfDurations(params.DurationMinutes, stepMinutes, extraDurations)) {
        const Extended expected = ext::Mul(scale, formula(static_cast<Extended>(d)));
        const TWindow window = LargestWindow(values, stepMinutes, d);
        TIdfRow row;
        row.duration = d;
        row.formulaDepth = ext::StoreDouble(expected);
        row.windowDepth = ext::StoreDouble(window.depth);
        row.windowStart = window.start;
        row.ratio = ext::StoreDouble(ext::Div(window.depth, expected));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace chicago
