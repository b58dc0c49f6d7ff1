#include "fit/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "platform/threads.h"

namespace chicago::fit {

namespace {

// The series of one duration grouped by year: what a drawn year brings.
std::vector<std::vector<double>> ByYear(const TDurationFit& fit, TSampling sampling, const std::vector<int>& years)
{
    std::map<int, std::size_t> place;
    for (std::size_t i = 0; i < years.size(); ++i)
        place[years[i]] = i;
    std::vector<std::vector<double>> grouped(years.size());
    for (const TSample& s : sampling == TSampling::AnnualMaxima ? fit.maxima : fit.multiple)
        grouped[place.at(s.year)].push_back(s.depth);
    return grouped;
}

// The design depths of one resample, [duration][period]; false where a
// curve cannot be fitted or gives no positive depth.
bool OneResample(const TRecordAnalysis& a, const std::vector<std::vector<std::vector<double>>>& grouped,
                 const std::vector<std::size_t>& drawn, std::vector<std::vector<double>>& depths)
{
    const TRecordRequest& q = a.request;
    for (std::size_t d = 0; d < a.durations.size(); ++d) {
        TDurationFit fit;
        fit.duration = a.durations[d].duration;
        for (const std::size_t y : drawn)
            fit.depths.insert(fit.depths.end(), grouped[d][y].begin(), grouped[d][y].end());
        std::sort(fit.depths.begin(), fit.depths.end(), std::greater<>());
        const std::size_t n = fit.depths.size();
        if (n < 3)
            return false;
        for (std::size_t m = 1; m <= n; ++m)
            fit.exceedance.push_back(EmpiricalFrequency(m, n));
        fit.samplesPerYear = static_cast<double>(n) / static_cast<double>(drawn.size());
        try {
            fit.curve = RefitCurve(a.durations[d].curve, fit.depths, fit.exceedance, "resample");
            for (std::size_t p = 0; p < q.periods.size(); ++p) {
                const double x = DesignDepth(fit, q.sampling, q.periods[p]);
                if (!(x > 0) || !std::isfinite(x))
                    return false;
                depths[d][p] = x;
            }
        } catch (const std::exception&) {
            return false;  // a resample the curve cannot be fitted to: drawn again
        }
    }
    return true;
}

double TypeSevenQuantile(std::vector<double>& values, double q)
{
    std::sort(values.begin(), values.end());
    const double h = q * static_cast<double>(values.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(h));
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (h - static_cast<double>(lo)) * (values[hi] - values[lo]);
}

}  // namespace

TIntensityBand Bootstrap(const TRecordAnalysis& a, std::size_t resamples, unsigned threads)
{
    TIntensityBand band;
    if (resamples == 0)
        return band;
    std::vector<int> years;
    for (const TYear& y : a.years)
        if (y.used)
            years.push_back(y.year);
    std::vector<std::vector<std::vector<double>>> grouped;
    for (const TDurationFit& fit : a.durations)
        grouped.push_back(ByYear(fit, a.request.sampling, years));

    // The draws, made in order on one thread: resample b takes draws
    // [b·N, (b + 1)·N) of the stream, and a refused one is replaced from
    // the draws after the last asked for, in order.
    const std::size_t N = years.size(), D = a.durations.size(), P = a.request.periods.size();
    const std::size_t tries = 2 * resamples;
    std::mt19937_64 random(kBootstrapSeed);
    std::vector<std::size_t> draws(tries * N);
    for (std::size_t& d : draws)
        d = static_cast<std::size_t>(random() % N);
    std::vector<std::vector<std::vector<double>>> results(tries, std::vector<std::vector<double>>(D, std::vector<double>(P)));
    std::vector<char> good(tries, 0);
    const unsigned count = std::max(1u, std::min<unsigned>(threads ? threads : UsableCpuCount(), 16));
    const auto run = [&](std::size_t from, std::size_t to) {
        RunOnThreads(count, [&](unsigned t) {
            for (std::size_t b = from + t; b < to; b += count) {
                const std::vector<std::size_t> drawn(draws.begin() + static_cast<std::ptrdiff_t>(b * N),
                                                     draws.begin() + static_cast<std::ptrdiff_t>((b + 1) * N));
                good[b] = OneResample(a, grouped, drawn, results[b]) ? 1 : 0;
            }
        });
    };
    run(0, resamples);
    std::size_t ok = static_cast<std::size_t>(std::count(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(resamples), 1));
    if (ok < resamples)
        run(resamples, tries);
    std::vector<std::size_t> kept;
    for (std::size_t b = 0; b < tries && kept.size() < resamples; ++b)
        if (good[b])
            kept.push_back(b);
    band.resamples = kept.size();
    band.low.assign(P, std::vector<double>(D));
    band.high.assign(P, std::vector<double>(D));
    std::vector<double> values;
    for (std::size_t d = 0; d < D; ++d)
        for (std::size_t p = 0; p < P; ++p) {
            values.clear();
            for (const std::size_t b : kept)
                values.push_back(results[b][d][p]);
            if (values.empty())
                continue;
            band.low[p][d] = TypeSevenQuantile(values, 0.05) / a.durations[d].duration;
            band.high[p][d] = TypeSevenQuantile(values, 0.95) / a.durations[d].duration;
        }
    return band;
}

}  // namespace chicago::fit
