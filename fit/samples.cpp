#include "fit/samples.h"

#include <algorithm>
#include <cmath>

namespace chicago::fit {

namespace {

// The index of the first interval starting at or after t on the record's
// grid of steps, unclamped (negative before the record, past its end after).
std::int64_t GridIndex(const TRecord& record, std::int64_t t)
{
    const std::int64_t d = t - record.start;
    const std::int64_t step = record.step;
    return d >= 0 ? (d + step - 1) / step : -((-d) / step);
}

std::size_t Clamped(std::int64_t i, std::size_t n)
{
    return i < 0 ? 0 : std::min(static_cast<std::size_t>(i), n);
}

std::size_t MissingIn(const TRecord& record, std::size_t first, std::size_t end)
{
    std::size_t missing = 0;
    for (std::size_t i = first; i < end; ++i)
        missing += std::isnan(record.depth[i]) ? 1 : 0;
    return missing;
}

// Intervals of [from, to) (record clock) the share counts, and how many of
// them are missing or outside the record.
void CountSpan(const TRecord& record, std::int64_t from, std::int64_t to, TYear& year)
{
    const std::int64_t a = GridIndex(record, from), b = GridIndex(record, to);
    const std::size_t n = record.depth.size();
    const std::size_t first = Clamped(a, n), end = Clamped(b, n);
    year.counted += static_cast<std::size_t>(b - a);
    year.missing += static_cast<std::size_t>(b - a) - (end - first) + MissingIn(record, first, end);
}

double Wet(double depth) { return depth > 0 ? depth : 0; }

bool Larger(const TSample& a, const TSample& b) { return a.depth > b.depth || (a.depth == b.depth && a.start < b.start); }

}  // namespace

std::vector<TYear> RecordYears(const TRecord& record, const TYearRules& rules)
{
    const std::int64_t offset = rules.utcOffsetMinutes;
    const std::size_t n = record.depth.size();
    const std::int64_t last = record.start + static_cast<std::int64_t>(n - 1) * record.step;
    std::vector<TYear> years;
    for (int y = CivilDate(record.start + offset).year; y <= CivilDate(last + offset).year; ++y) {
        TYear year;
        year.year = y;
        const std::int64_t from = MinutesOfDate(y, 1, 1) - offset, to = MinutesOfDate(y + 1, 1, 1) - offset;
        year.first = Clamped(GridIndex(record, from), n);
        year.end = Clamped(GridIndex(record, to), n);
        if (rules.season) {
            const TSeason& s = *rules.season;
            const std::int64_t seasonEnd = s.last == 12 ? MinutesOfDate(y + 1, 1, 1) : MinutesOfDate(y, s.last + 1, 1);
            CountSpan(record, MinutesOfDate(y, s.first, 1) - offset, seasonEnd - offset, year);
        } else {
            CountSpan(record, from, to, year);
        }
        year.missingShare = year.counted ? static_cast<double>(year.missing) / static_cast<double>(year.counted) : 1;
        year.used = year.missingShare <= rules.maxMissing;
        years.push_back(year);
    }
    return years;
}

std::vector<double> RunningSums(const TRecord& record)
{
    std::vector<double> sums(record.depth.size() + 1);
    long double sum = 0;
    sums[0] = 0;
    for (std::size_t i = 0; i < record.depth.size(); ++i) {
        sum += Wet(record.depth[i]);
        sums[i + 1] = static_cast<double>(sum);
    }
    return sums;
}

std::vector<TSample> AnnualMaxima(const std::vector<double>& sums, const std::vector<TYear>& years, std::size_t k)
{
    const std::size_t n = sums.size() - 1;
    std::vector<TSample> maxima;
    for (const TYear& year : years) {
        if (!year.used || year.first + k > n)
            continue;
        const std::size_t end = std::min(year.end, n - k + 1);
        TSample best{year.year, year.first, -1};
        for (std::size_t i = year.first; i < end; ++i) {
            const double depth = sums[i + k] - sums[i];
            if (depth > best.depth) {
                best.depth = depth;
                best.start = i;
            }
        }
        if (best.depth >= 0)
            maxima.push_back(best);
    }
    return maxima;
}

std::vector<TStorm> SplitStorms(const TRecord& record, const std::vector<TYear>& years, int gapMinutes)
{
    // A dry spell of this many intervals ends a storm.
    const std::size_t dryEnds = static_cast<std::size_t>((gapMinutes + record.step - 1) / record.step);
    std::vector<TStorm> storms;
    std::size_t y = 0;
    bool inStorm = false;
    TStorm storm;
    for (std::size_t i = 0; i < record.depth.size(); ++i) {
        if (!(record.depth[i] > 0)) {
            if (inStorm && i - storm.end + 1 >= dryEnds) {
                storms.push_back(storm);
                inStorm = false;
            }
            continue;
        }
        if (!inStorm) {
            while (y + 1 < years.size() && i >= years[y].end)
                ++y;
            storm = TStorm{i, i, years[y].year};
            inStorm = true;
        }
        storm.end = i + 1;
    }
    if (inStorm)
        storms.push_back(storm);
    return storms;
}

std::vector<TSample> AnnualMultiple(const std::vector<double>& sums, const std::vector<TStorm>& storms,
                                    const std::vector<TYear>& years, std::size_t k, const TMultipleRules& rules)
{
    const std::size_t n = sums.size() - 1;
    std::vector<TSample> pooled, ofYear;
    std::size_t used = 0;
    std::size_t s = 0;
    for (const TYear& year : years) {
        while (s < storms.size() && storms[s].year < year.year)
            ++s;
        ofYear.clear();
        for (; s < storms.size() && storms[s].year == year.year; ++s) {
            const TStorm& storm = storms[s];
            if (!year.used)
                continue;
            TSample best{year.year, storm.first, sums[storm.end] - sums[storm.first]};
            if (storm.end - storm.first > k) {
                best.depth = -1;
                for (std::size_t i = storm.first; i + k <= storm.end; ++i) {
                    const double depth = sums[i + k] - sums[i];
                    if (depth > best.depth) {
                        best.depth = depth;
                        best.start = i;
                    }
                }
            } else if (storm.first + k > n) {
                best.start = n - k;
            }
            ofYear.push_back(best);
        }
        if (!year.used)
            continue;
        ++used;
        const std::size_t kept = std::min(ofYear.size(), static_cast<std::size_t>(rules.perYear));
        std::partial_sort(ofYear.begin(), ofYear.begin() + static_cast<std::ptrdiff_t>(kept), ofYear.end(), Larger);
        pooled.insert(pooled.end(), ofYear.begin(), ofYear.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    std::sort(pooled.begin(), pooled.end(), Larger);
    pooled.resize(std::min(pooled.size(), used * static_cast<std::size_t>(rules.perYearKept)));
    return pooled;
}

double AnnualMaximumPeriod(std::size_t m, std::size_t n) { return static_cast<double>(n + 1) / static_cast<double>(m); }

double AnnualMultiplePeriod(std::size_t m, std::size_t n, std::size_t years)
{
    const double M = static_cast<double>(n) / static_cast<double>(years);
    return static_cast<double>(n + 1) / (static_cast<double>(m) * M);
}

double AnnualMaximumFromMultiple(double TE) { return 1 / (1 - std::exp(-1 / TE)); }

double MultipleFromAnnualMaximum(double TM) { return 1 / std::log(TM / (TM - 1)); }

TPeakRatio PeakRatio(const TRecord& record, const std::vector<TSample>& maxima, std::size_t k)
{
    TPeakRatio ratio;
    ratio.duration = static_cast<double>(k) * record.step;
    ratio.years = maxima.size();
    std::vector<double> r;
    for (const TSample& sample : maxima) {
        std::size_t peak = sample.start;
        for (std::size_t i = sample.start; i < sample.start + k; ++i)
            if (Wet(record.depth[i]) > Wet(record.depth[peak]))
                peak = i;
        r.push_back((static_cast<double>(peak - sample.start) + 0.5) / static_cast<double>(k));
    }
    if (r.empty())
        return ratio;
    for (const double x : r)
        ratio.mean += x;
    ratio.mean /= static_cast<double>(r.size());
    double squares = 0;
    for (const double x : r)
        squares += (x - ratio.mean) * (x - ratio.mean);
    ratio.deviation = r.size() > 1 ? std::sqrt(squares / static_cast<double>(r.size() - 1)) : 0;
    return ratio;
}

double WeightedPeakRatio(const std::vector<TPeakRatio>& ratios)
{
    double weighted = 0, weights = 0;
    for (const TPeakRatio& r : ratios) {
        if (r.years == 0)
            continue;
        weighted += r.duration * r.mean;
        weights += r.duration;
    }
    return weights > 0 ? weighted / weights : 0;
}

}  // namespace chicago::fit
