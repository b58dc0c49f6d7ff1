#include "storm/idf_table.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/extended.h"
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

// Beyond this many intervals a winning window is not summed afresh but
// taken from the sums kept during the pass (it can then only start at the
// first or second interval).
constexpr std::int64_t kSummedAfresh = 4096;

// The search for the largest window of one duration, fed the values in
// increasing order a stretch at a time, so that the windows of every
// duration are found in one pass over the values.
//
// The window of the whole intervals first .. first + whole - 1 is held as a
// running sum; at each first it is considered with the share of the
// interval before it (ending on the edge after the whole intervals) and of
// the one after it (starting on the edge before them), in increasing
// start; of equal windows the earliest wins. Then the winning window is
// summed afresh, so that its depth carries no drift.
class TWindowSearch {
public:
    TWindowSearch(std::span<const double> values, std::int64_t step, std::int64_t d)
        : v_(values.data()), count_(static_cast<std::int64_t>(values.size())), step_(step)
    {
        if (step < 1 || d < 1)
            throw ERangeError();
        wholeSeries_ = count_ == 0 || d >= count_ * step;
        whole_ = d / step;  // whole intervals in a window, < count unless wholeSeries_
        rest_ = d % step;   // minutes of one more interval
    }

    bool WholeSeries() const { return wholeSeries_; }

    // Takes the values [lo, hi) (the stretches in order, from 0 to count).
    void Feed(std::int64_t lo, std::int64_t hi)
    {
        // The sum of the first whole intervals, and of those from the second
        // on for a window too long to sum afresh.
        const std::int64_t prefixEnd = std::min(hi, whole_);
        for (std::int64_t i = lo; i < prefixEnd; ++i)
            running_ += v_[i];
        if (whole_ > kSummedAfresh) {
            for (std::int64_t i = std::max<std::int64_t>(lo, 1); i < std::min(hi, whole_ + 1); ++i)
                fromSecond_ += v_[i];
        }
        for (std::int64_t i = std::max(lo, whole_); i < hi; ++i) {
            // i enters the window that starts at first.
            const std::int64_t first = i - whole_;
            if (first == 0)
                fromFirst_ = running_;
            if (rest_ == 0) {
                Consider(running_, first, -1, first * step_);
            } else {
                if (first >= 1)
                    Consider(running_ + Share(first - 1), first, first - 1, first * step_ - rest_);
                Consider(running_ + Share(i), first, i, first * step_);
            }
            running_ += static_cast<Extended>(v_[i]) - static_cast<Extended>(v_[first]);
        }
    }

    // Once every value is fed: the last window, ending at the series' end,
    // then the winner summed afresh.
    TWindow Finish()
    {
        const std::int64_t first = count_ - whole_;
        if (first == 0)
            fromFirst_ = running_;
        if (rest_ == 0)
            Consider(running_, first, -1, first * step_);
        else if (first >= 1)
            Consider(running_ + Share(first - 1), first, first - 1, first * step_ - rest_);
        Extended depth = bestFirst_ == 0                          ? fromFirst_
                         : bestFirst_ == 1 && whole_ > kSummedAfresh ? fromSecond_
                                                                     : Sum(v_, bestFirst_, whole_);
        if (bestPartial_ >= 0)
            depth += Share(bestPartial_);
        return {depth, bestStart_};
    }

private:
    // The part of interval i that a window holds: value*rest is exact in
    // extended precision, so only the division rounds.
    Extended Share(std::int64_t i) const
    {
        return static_cast<Extended>(v_[i]) * static_cast<Extended>(rest_) / static_cast<Extended>(step_);
    }

    void Consider(Extended depth, std::int64_t first, std::int64_t partial, std::int64_t start)
    {
        if (!found_ || depth > best_) {
            found_ = true;
            best_ = depth;
            bestFirst_ = first;
            bestPartial_ = partial;
            bestStart_ = start;
        }
    }

    const double* v_;
    std::int64_t count_, step_, whole_ = 0, rest_ = 0;
    bool wholeSeries_ = false;
    Extended running_ = 0;     // the window of the whole intervals at the current first
    Extended fromFirst_ = 0;   // Sum(v, 0, whole)
    Extended fromSecond_ = 0;  // Sum(v, 1, whole), for a long window
    std::int64_t bestFirst_ = 0, bestPartial_ = -1, bestStart_ = 0;
    Extended best_ = 0;
    bool found_ = false;
};

// The largest window of every duration of ds, in one pass over the values:
// a stretch at a time, each stretch fed to every duration's search while it
// is in the cache. A duration as long as the series or longer gives the
// whole series, starting at 0.
std::vector<TWindow> LargestWindows(std::span<const double> values, std::int64_t step,
                                    const std::vector<std::int64_t>& ds)
{
    std::vector<TWindowSearch> searches;
    searches.reserve(ds.size());
    bool wholeSeries = false;
    for (const std::int64_t d : ds) {
        searches.emplace_back(values, step, d);
        wholeSeries |= searches.back().WholeSeries();
    }
    const double* v = values.data();
    const auto count = static_cast<std::int64_t>(values.size());
    constexpr std::int64_t kStretch = 4096;
    Extended all = 0;  // Sum(v, 0, count)
    for (std::int64_t lo = 0; lo < count; lo += kStretch) {
        const std::int64_t hi = std::min(count, lo + kStretch);
        if (wholeSeries)
            for (std::int64_t i = lo; i < hi; ++i)
                all += v[i];
        for (TWindowSearch& search : searches)
            if (!search.WholeSeries())
                search.Feed(lo, hi);
    }
    std::vector<TWindow> windows;
    windows.reserve(ds.size());
    for (TWindowSearch& search : searches)
        windows.push_back(search.WholeSeries() ? TWindow{all, 0} : search.Finish());
    return windows;
}

TWindow LargestWindow(std::span<const double> values, std::int64_t step, std::int64_t d)
{
    return LargestWindows(values, step, {d}).front();
}

}  // namespace

TWindowDepth LargestWindowDepth(std::span<const double> values, std::int64_t stepMinutes,
                                std::int64_t windowMinutes)
{
    const TWindow w = LargestWindow(values, stepMinutes, windowMinutes);
    return {ext::StoreDouble(w.depth), w.start};
}

std::vector<std::int64_t> IdfDurations(std::int64_t durationMinutes, std::int64_t stepMinutes)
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
    std::sort(durations.begin(), durations.end());
    durations.erase(std::unique(durations.begin(), durations.end()), durations.end());
    return durations;
}

std::vector<TIdfRow> BuildIdfTable(const TStormParameters& params, std::span<const double> values,
                                   std::int64_t stepMinutes, double scale)
{
    const TFormulaDepth formula(params);
    const std::vector<std::int64_t> durations = IdfDurations(params.DurationMinutes, stepMinutes);
    std::vector<TIdfRow> rows;
    if (durations.empty())
        return rows;
    if (stepMinutes < 1) {
        // The first row's steps in their order: its depth, then the window's
        // range check.
        ext::Mul(scale, formula(static_cast<Extended>(durations.front())));
        throw ERangeError();
    }
    // The windows of every duration in one pass; they raise nothing (the
    // step and the durations are at least 1), so the rows' checks keep
    // their order.
    const std::vector<TWindow> windows = LargestWindows(values, stepMinutes, durations);
    for (std::size_t j = 0; j < durations.size(); ++j) {
        const Extended expected = ext::Mul(scale, formula(static_cast<Extended>(durations[j])));
        TIdfRow row;
        row.duration = durations[j];
        row.formulaDepth = ext::StoreDouble(expected);
        row.windowDepth = ext::StoreDouble(windows[j].depth);
        row.windowStart = windows[j].start;
        row.ratio = ext::StoreDouble(ext::Div(windows[j].depth, expected));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace chicago
