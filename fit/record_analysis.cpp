#include "fit/record_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "fit/fit_failure.h"
#include "platform/threads.h"
#include "platform/usage_error.h"

namespace chicago::fit {

namespace {

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "d30" of 30 minutes.
std::string DurationName(double minutes)
{
    std::string name(1, 'd');
    name += ShortNumber(minutes);
    return name;
}

std::string OffsetText(int minutes)
{
    const int a = std::abs(minutes);
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

// The intervals of a duration; a usage error when it is not a whole
// number of steps.
std::size_t Intervals(double duration, int step, const char* option)
{
    const double k = duration / step;
    if (k != std::floor(k) || k < 1)
        throw TUsageError(std::string(option) + ": " + ShortNumber(duration) + " min is not a multiple of the " +
                          "record's step of " + std::to_string(step) + " min");
    return static_cast<std::size_t>(k);
}

// The chosen series of one duration as points, largest first, each with
// its exceedance frequency in the series and its annual-maximum period.
void Points(TDurationFit& fit, TSampling sampling, std::size_t yearsUsed)
{
    std::vector<TSample> series = sampling == TSampling::AnnualMaxima ? fit.maxima : fit.multiple;
    std::stable_sort(series.begin(), series.end(), [](const TSample& a, const TSample& b) { return a.depth > b.depth; });
    const std::size_t n = series.size();
    fit.samplesPerYear = sampling == TSampling::AnnualMaxima ? 1 : static_cast<double>(n) / static_cast<double>(yearsUsed);
    fit.depths.clear();
    fit.periods.clear();
    fit.exceedance.clear();
    for (std::size_t m = 1; m <= n; ++m) {
        fit.depths.push_back(series[m - 1].depth);
        fit.exceedance.push_back(EmpiricalFrequency(m, n));
        fit.periods.push_back(sampling == TSampling::AnnualMaxima
                                  ? AnnualMaximumPeriod(m, n)
                                  : AnnualMaximumFromMultiple(AnnualMultiplePeriod(m, n, yearsUsed)));
    }
}

std::string YearsText(const TRecordAnalysis& a)
{
    const TYearRules& rules = a.request.years;
    std::string text = "Years (left out when more than " + Fixed(rules.maxMissing * 100, 1) + " % of the " +
                       (rules.season ? "season's intervals (months " + std::to_string(rules.season->first) + "-" +
                                           std::to_string(rules.season->last) + ")"
                                     : std::string("year's intervals")) +
                       " are missing):\n  year   missing  used\n";
    for (const TYear& y : a.years)
        text += "  " + std::to_string(y.year) + "  " + (y.missingShare < 0.09995 ? " " : "") +
                Fixed(y.missingShare * 100, 1) + " %  " + (y.used ? "yes" : "no") + "\n";
    text += std::to_string(a.yearsUsed) + " of " + std::to_string(a.years.size()) + " years used.\n";
    return text;
}

std::string CurvesText(const TRecordAnalysis& a)
{
    const TRecordRequest& q = a.request;
    const bool maxima = q.sampling == TSampling::AnnualMaxima;
    std::string text = std::string("Frequency: ") + CurveName(q.curve) + " by " + EstimateName(q.estimate) + ", " +
                       (maxima ? "annual maxima, empirical T = (n + 1)/m"
                               : "annual-multiple series (the largest " + std::to_string(q.multiple.perYear) +
                                     " storms a year, the largest " + std::to_string(q.multiple.perYearKept) +
                                     "N kept), empirical T_E = (n + 1)/(m·M), shown as annual-maximum T = 1/(1 − "
                                     "exp(−1/T_E))") +
                       "\n  duration    n   parameters" + (q.curve == TCurve::Gev ? " (ξ, α, k)" : " (mean, s, Cs)") +
                       "            rms of the points (mm)\n";
    char line[200];
    for (const TDurationFit& d : a.durations) {
        double squares = 0;
        for (std::size_t m = 0; m < d.depths.size(); ++m) {
            const double e = d.curve.Quantile(1 - d.exceedance[m]) - d.depths[m];
            squares += e * e;
        }
        std::snprintf(line, sizeof line, "  %8s %4zu  %10.4f %9.4f %8.4f  %10.3f\n",
                      DurationName(d.duration).c_str(), d.depths.size(), d.curve.parameters[0],
                      d.curve.parameters[1], d.curve.parameters[2],
                      std::sqrt(squares / static_cast<double>(std::max<std::size_t>(1, d.depths.size()))));
        text += line;
    }
    return text;
}

std::string RatiosText(const TRecordAnalysis& a)
{
    std::string text = "Peak ratio of each year's largest window (r_t: from the window's start to the middle of "
                       "its largest interval, over t):\n  duration  years  r_t mean  spread (s)\n";
    char line[120];
    for (const TPeakRatio& r : a.ratios) {
        std::snprintf(line, sizeof line, "  %8s  %5zu  %8.4f  %8.4f\n", DurationName(r.duration).c_str(),
                      r.years, r.mean, r.deviation);
        text += line;
    }
    text += "r = Σ t·r_t / Σ t = " + Fixed(a.r, 4) + "\n";
    return text;
}

}  // namespace

std::string SamplingName(TSampling sampling)
{
    return sampling == TSampling::AnnualMaxima ? "annual-maxima" : "annual-multiple";
}

std::string BandText(const TRecordAnalysis& a)
{
    if (a.band.resamples == 0)
        return "";
    std::string text = "90 % band of the intensities (mm/min) from " + std::to_string(a.band.resamples) +
                       " resamples of the years (bootstrap, seed fixed), low–high:\n  duration";
    for (const double P : a.table.periods)
        text += "         P" + ShortNumber(P) + std::string(ShortNumber(P).size() < 3 ? 3 - ShortNumber(P).size() : 0, ' ');
    text += "\n";
    char cell[64];
    for (std::size_t d = 0; d < a.table.durations.size(); ++d) {
        std::snprintf(cell, sizeof cell, "  %8s", DurationName(a.table.durations[d]).c_str());
        text += cell;
        for (std::size_t p = 0; p < a.table.periods.size(); ++p) {
            std::snprintf(cell, sizeof cell, "  %.3f–%.3f", a.band.low[p][d], a.band.high[p][d]);
            text += cell;
        }
        text += "\n";
    }
    return text;
}

double DesignDepth(const TDurationFit& fit, TSampling sampling, double T)
{
    if (sampling == TSampling::AnnualMaxima)
        return fit.curve.Quantile(1 - 1 / T);
    return fit.curve.Quantile(1 - 1 / (fit.samplesPerYear * MultipleFromAnnualMaximum(T)));
}

TTable TableOfCurves(const std::vector<TDurationFit>& durations, TSampling sampling, const std::vector<double>& periods)
{
    TTable table;
    table.periods = periods;
    table.intensity.assign(periods.size(), std::vector<double>(durations.size()));
    for (std::size_t d = 0; d < durations.size(); ++d) {
        const TDurationFit& fit = durations[d];
        table.durations.push_back(fit.duration);
        for (std::size_t p = 0; p < periods.size(); ++p) {
            double depth = 0;
            try {
                depth = DesignDepth(fit, sampling, periods[p]);
            } catch (const std::exception& e) {
                throw TFitFailure(std::string("the ") + CurveName(fit.curve.curve) + " curve of " +
                                  DurationName(fit.duration) + " has no value at T = " + ShortNumber(periods[p]) +
                                  " years: " + e.what());
            }
            if (!(depth > 0) || !std::isfinite(depth))
                throw TFitFailure(std::string("the ") + CurveName(fit.curve.curve) + " curve of d" +
                                  ShortNumber(fit.duration) + " gives a depth of " + ShortNumber(depth) +
                                  " mm at T = " + ShortNumber(periods[p]) + " years");
            table.intensity[p][d] = depth / fit.duration;
        }
    }
    return table;
}

TRecordAnalysis AnalyseRecord(const TRecordRequest& request, const TReadProgress& progress)
{
    return AnalyseRecord(request, ReadRecord(request.path, request.label, request.columns, progress));
}

TRecordAnalysis AnalyseRecord(const TRecordRequest& request, TRecord record)
{
    TRecordAnalysis a;
    a.request = request;
    a.step = record.step;
    a.start = record.start;
    a.intervals = record.depth.size();
    a.missing = record.missing;
    std::vector<std::size_t> k, rk;
    for (const double t : request.durations)
        k.push_back(Intervals(t, record.step, "--durations"));
    for (const double t : request.rDurations)
        rk.push_back(Intervals(t, record.step, "--r-durations"));
    a.years = RecordYears(record, request.years);
    for (const TYear& y : a.years)
        a.yearsUsed += y.used ? 1 : 0;
    if (a.yearsUsed < kFewestYears)
        throw TUsageError(request.label + ": " + std::to_string(a.yearsUsed) + " of its " +
                          std::to_string(a.years.size()) + " years are used; the frequency analysis needs at least " +
                          std::to_string(kFewestYears) + " (20 or more, 30 preferred)");
    if (a.yearsUsed < kRecommendedYears)
        a.warnings.push_back(request.label + ": " + std::to_string(a.yearsUsed) +
                             " years used; annual maxima need at least 20 (30 preferred)");
    const std::vector<double> sums = RunningSums(record);
    const std::vector<TStorm> storms = SplitStorms(record, a.years, request.stormGap);
    a.storms = storms.size();
    // The windows of the durations and of r's, each a pass over the whole
    // record, on two threads where there are two CPUs.
    std::vector<std::size_t> passes = k;
    for (const std::size_t r : rk)
        if (std::find(k.begin(), k.end(), r) == k.end())
            passes.push_back(r);
    std::vector<std::vector<TSample>> maxima(passes.size()), multiple(k.size());
    const unsigned threads = std::min(2u, UsableCpuCount());
    std::vector<std::exception_ptr> faults(threads);
    RunOnThreads(threads, [&](unsigned t) {
        try {
            for (std::size_t d = t; d < passes.size(); d += threads) {
                maxima[d] = AnnualMaxima(sums, a.years, passes[d]);
                if (d < k.size())
                    multiple[d] = AnnualMultiple(sums, storms, a.years, k[d], request.multiple);
            }
        } catch (...) {
            faults[t] = std::current_exception();  // out of memory: raised on the calling thread below
        }
    });
    for (const std::exception_ptr& fault : faults)
        if (fault)
            std::rethrow_exception(fault);
    for (std::size_t d = 0; d < k.size(); ++d) {
        TDurationFit fit;
        fit.duration = request.durations[d];
        fit.k = k[d];
        fit.maxima = maxima[d];
        fit.multiple = std::move(multiple[d]);
        Points(fit, request.sampling, a.yearsUsed);
        fit.curve = FitCurve(request.curve, request.estimate, fit.depths, fit.exceedance,
                             DurationName(fit.duration));
        a.durations.push_back(std::move(fit));
    }
    a.table = TableOfCurves(a.durations, request.sampling, request.periods);
    for (const std::size_t r : rk) {
        const std::size_t d = static_cast<std::size_t>(std::find(passes.begin(), passes.end(), r) - passes.begin());
        a.ratios.push_back(PeakRatio(record, maxima[d], r));
    }
    a.r = WeightedPeakRatio(a.ratios);
    return a;
}

TPeakRatioBasis PeakRatioBasis(const TRecordAnalysis& a)
{
    TPeakRatioBasis basis;
    basis.r = a.r;
    for (const TPeakRatio& r : a.ratios) {
        basis.durations.push_back(r.duration);
        basis.years.push_back(static_cast<std::int64_t>(r.years));
        basis.mean.push_back(r.mean);
        basis.spread.push_back(r.deviation);
    }
    return basis;
}

std::string SamplesCsv(const TRecordAnalysis& a)
{
    std::string text = "series,duration_min,rank,year,start,depth_mm\n";
    char line[160];
    const auto write = [&](const char* series, const TDurationFit& d, std::vector<TSample> samples) {
        std::stable_sort(samples.begin(), samples.end(), [](const TSample& x, const TSample& y) { return x.depth > y.depth; });
        for (std::size_t m = 0; m < samples.size(); ++m) {
            const TSample& s = samples[m];
            std::snprintf(line, sizeof line, "%s,%s,%zu,%d,%s,%.3f\n", series, ShortNumber(d.duration).c_str(), m + 1,
                          s.year, TimeText(a.start + static_cast<std::int64_t>(s.start) * a.step).c_str(), s.depth);
            text += line;
        }
    };
    for (const TDurationFit& d : a.durations)
        write("annual-maxima", d, d.maxima);
    for (const TDurationFit& d : a.durations)
        write("annual-multiple", d, d.multiple);
    return text;
}

std::string RecordText(const TRecordAnalysis& a)
{
    const TRecordRequest& q = a.request;
    std::string text = "Record " + q.label + ": " + std::to_string(a.step) + "-min intervals from " +
                       TimeText(a.start) + " to " +
                       TimeText(a.start + static_cast<std::int64_t>(a.intervals - 1) * a.step) + ", " +
                       std::to_string(a.intervals) + " intervals, " + std::to_string(a.missing) + " missing (" +
                       Fixed(100.0 * static_cast<double>(a.missing) / static_cast<double>(a.intervals), 1) +
                       " %); calendar years in " + OffsetText(q.years.utcOffsetMinutes) + "\n";
    text += YearsText(a);
    text += "Windows slide by one interval over the whole record (a missing interval counts as no rain); " +
            std::to_string(a.storms) + " storms split at dry spells of at least " + std::to_string(q.stormGap) +
            " min.\n";
    text += CurvesText(a);
    text += RatiosText(a);
    return text;
}

}  // namespace chicago::fit
