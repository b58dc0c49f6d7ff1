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
    // The sums are worked on in locals: held in the object, every step
    // would store and reload an extended value, which processors do not
    // forward from a store to a load.
    void Feed(std::int64_t lo, std::int64_t hi)
    {
        const double* v = v_;
        const std::int64_t whole = whole_;
        Extended running = running_;
        // The sum of the first whole intervals, and of those from the second
        // on for a window too long to sum afresh.
        const std::int64_t prefixEnd = std::min(hi, whole);
        for (std::int64_t i = lo; i < prefixEnd; ++i)
            running += v[i];
        if (whole > kSummedAfresh) {
            Extended fromSecond = fromSecond_;
            for (std::int64_t i = std::max<std::int64_t>(lo, 1); i < std::min(hi, whole + 1); ++i)
                fromSecond += v[i];
            fromSecond_ = fromSecond;
        }
        const std::int64_t from = std::max(lo, whole);
        if (from < hi) {
            if (from == whole)
                fromFirst_ = running;  // the window at first = 0
            if (rest_ == 0)
                Slide<false>(from, hi, running);
            else
                Slide<true>(from, hi, running);
        }
        running_ = running;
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

    // Whether the stretch from lo on only slides whole-interval windows
    // already under way: no share, no sum of the first intervals left.
    bool OnlySlidesFrom(std::int64_t lo) const { return !wholeSeries_ && rest_ == 0 && found_ && whole_ < lo; }

    // Feed(lo, hi) of two searches that OnlySlidesFrom(lo), in one loop: the
    // two running sums are independent, so the processor adds them side by
    // side instead of waiting for each addition in turn.
    static void FeedTwo(TWindowSearch& a, TWindowSearch& b, std::int64_t lo, std::int64_t hi)
    {
        const double* v = a.v_;
        const std::int64_t wa = a.whole_, wb = b.whole_, step = a.step_;
        Extended ra = a.running_, rb = b.running_, besta = a.best_, bestb = b.best_;
        std::int64_t firsta = a.bestFirst_, firstb = b.bestFirst_;
        for (std::int64_t i = lo; i < hi; ++i) {
            const Extended entering = v[i];
            const std::int64_t fa = i - wa, fb = i - wb;
            if (ra > besta) {
                besta = ra;
                firsta = fa;
            }
            if (rb > bestb) {
                bestb = rb;
                firstb = fb;
            }
            ra += entering - static_cast<Extended>(v[fa]);
            rb += entering - static_cast<Extended>(v[fb]);
        }
        a.running_ = ra;
        b.running_ = rb;
        a.best_ = besta;
        b.best_ = bestb;
        a.bestFirst_ = firsta;
        b.bestFirst_ = firstb;
        a.bestStart_ = firsta * step;
        b.bestStart_ = firstb * step;
    }

private:
    // The windows whose whole intervals end at i - 1, for i in [from, hi):
    // i enters the window that starts at first = i - whole.
    template <bool Shares>
    void Slide(std::int64_t from, std::int64_t hi, Extended& runningSum)
    {
        const double* v = v_;
        const std::int64_t whole = whole_, step = step_, rest = rest_;
        Extended running = runningSum, best = best_;
        std::int64_t bestFirst = bestFirst_, bestPartial = bestPartial_, bestStart = bestStart_;
        bool found = found_;
        const auto consider = [&](Extended depth, std::int64_t first, std::int64_t partial, std::int64_t start) {
            if (!found || depth > best) {
                found = true;
                best = depth;
                bestFirst = first;
                bestPartial = partial;
                bestStart = start;
            }
        };
        for (std::int64_t i = from; i < hi; ++i) {
            const std::int64_t first = i - whole;
            if constexpr (!Shares) {
                consider(running, first, -1, first * step);
            } else {
                if (first >= 1)
                    consider(running + Share(first - 1), first, first - 1, first * step - rest);
                consider(running + Share(i), first, i, first * step);
            }
            running += static_cast<Extended>(v[i]) - static_cast<Extended>(v[first]);
        }
        runningSum = running;
        best_ = best;
        bestFirst_ = bestFirst;
        bestPartial_ = bestPartial;
        bestStart_ = bestStart;
        found_ = found;
    }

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
        // Two at a time where both only slide (the long stretch of every
        // duration), one at a time elsewhere.
        TWindowSearch* waiting = nullptr;
        for (TWindowSearch& search : searches) {
            if (search.WholeSeries())
                continue;
            if (!search.OnlySlidesFrom(lo)) {
                search.Feed(lo, hi);
            } else if (waiting) {
                TWindowSearch::FeedTwo(*waiting, search, lo, hi);
                waiting = nullptr;
            } else {
                waiting = &search;
            }
        }
        if (waiting)
            waiting->Feed(lo, hi);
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
    const std::vector<std::int64_t> durations = IdfDurations(params.DurationMinutes, stepMinutes, extraDurations);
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
