// The bootstrap's band: the same on any number of threads, around the
// fitted intensities, and narrower the more years a record has.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "fit/bootstrap.h"

namespace chicago::fit {
namespace {

// An analysis made by hand: one duration's annual maxima over `years`
// years, Gumbel-like depths in a fixed order.
TRecordAnalysis MadeAnalysis(int years)
{
    TRecordAnalysis a;
    a.request.periods = {2, 10, 100};
    a.request.curve = TCurve::Gumbel;
    TDurationFit fit;
    fit.duration = 60;
    for (int y = 0; y < years; ++y) {
        TYear year;
        year.year = 1990 + y;
        year.used = true;
        a.years.push_back(year);
        const double u = (y * 37 % years + 0.5) / years;  // a fixed shuffle of (0, 1)
        fit.maxima.push_back({1990 + y, 0, 20 - 6 * std::log(-std::log(u))});
    }
    a.yearsUsed = static_cast<std::size_t>(years);
    a.durations.push_back(fit);
    std::vector<double> depths;
    for (const TSample& s : fit.maxima)
        depths.push_back(s.depth);
    std::sort(depths.begin(), depths.end(), std::greater<>());
    for (std::size_t m = 1; m <= depths.size(); ++m)
        a.durations[0].exceedance.push_back(EmpiricalFrequency(m, depths.size()));
    a.durations[0].depths = depths;
    a.durations[0].curve = FitCurve(TCurve::Gumbel, TEstimate::Moments, depths, a.durations[0].exceedance, "d60");
    a.table = TableOfCurves(a.durations, TSampling::AnnualMaxima, a.request.periods);
    return a;
}

TEST(Bootstrap, GivesTheSameBandOnAnyThreadsAroundTheFittedIntensities)
{
    const TRecordAnalysis a = MadeAnalysis(30);
    const TIntensityBand one = Bootstrap(a, 400, 1);
    const TIntensityBand four = Bootstrap(a, 400, 4);
    EXPECT_EQ(one.resamples, 400u);
    EXPECT_EQ(one.low, four.low);
    EXPECT_EQ(one.high, four.high);
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_LT(one.low[p][0], a.table.intensity[p][0]) << p;
        EXPECT_GT(one.high[p][0], a.table.intensity[p][0]) << p;
        if (p > 0) {
            EXPECT_GT(one.high[p][0] - one.low[p][0], one.high[p - 1][0] - one.low[p - 1][0]) << p;
        }
    }
    const TIntensityBand longer = Bootstrap(MadeAnalysis(120), 400, 2);
    EXPECT_LT(longer.high[2][0] - longer.low[2][0], one.high[2][0] - one.low[2][0]);
    EXPECT_EQ(Bootstrap(a, 0).resamples, 0u);
}

}  // namespace
}  // namespace chicago::fit
