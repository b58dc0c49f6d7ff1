// From annual maxima to the table: the distributions fitted by moments
// against samples of known distributions and against scipy.
#include <cmath>
#include <numbers>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "fit/fit_failure.h"
#include "fit/frequency.h"

namespace chicago::fit {
namespace {

namespace fs = std::filesystem;

// A uniform number in (0, 1) from the generator's bits, the same on every
// platform.
double Uniform(std::mt19937_64& random) { return (static_cast<double>(random() >> 11) + 0.5) * 0x1p-53; }

// Gumbel by its closed-form inverse; Pearson III as location + gamma
// (std::gamma_distribution, not the Boost quantile under test).
struct TKnown {
    TDistribution distribution;
    double mean, deviation, skewness;
};

std::vector<double> Draw(const TKnown& known, std::size_t count, std::mt19937_64& random)
{
    std::vector<double> sample;
    if (known.distribution == TDistribution::Gumbel) {
        const double scale = known.deviation * std::sqrt(6.0) / std::numbers::pi;
        const double location = known.mean - 0.57721566490153286 * scale;
        for (std::size_t k = 0; k < count; ++k)
            sample.push_back(location - scale * std::log(-std::log(Uniform(random))));
    } else {
        const double alpha = 4 / (known.skewness * known.skewness);
        std::gamma_distribution<double> gamma(alpha, 1.0);
        for (std::size_t k = 0; k < count; ++k)
            sample.push_back(known.mean + known.deviation * (gamma(random) - alpha) / std::sqrt(alpha));
    }
    return sample;
}

class DrawnMaxima : public ::testing::TestWithParam<TKnown> {};

// One sample of 2000 years gives the 10- and 100-year values within four
// standard deviations of the estimate, measured over 40 more samples.
TEST_P(DrawnMaxima, GiveQuantilesWithinSamplingErrorOfTheKnownOnes)
{
    const TKnown known = GetParam();
    const TFittedDistribution truth(known.distribution, {known.mean, known.deviation, known.skewness});
    std::mt19937_64 random(20261221);
    constexpr std::size_t kYears = 2000, kRepeats = 40;
    for (const double T : {10.0, 100.0}) {
        SCOPED_TRACE("T = " + std::to_string(T));
        std::vector<double> estimates;
        for (std::size_t r = 0; r <= kRepeats; ++r)
            estimates.push_back(
                TFittedDistribution(known.distribution, Moments(Draw(known, kYears, random))).ForReturnPeriod(T));
        double mean = 0, squares = 0;
        for (std::size_t r = 1; r <= kRepeats; ++r)
            mean += estimates[r] / kRepeats;
        for (std::size_t r = 1; r <= kRepeats; ++r)
            squares += (estimates[r] - mean) * (estimates[r] - mean);
        const double error = std::sqrt(squares / (kRepeats - 1));
        EXPECT_GT(error, 0);
        EXPECT_NEAR(estimates[0], truth.ForReturnPeriod(T), 4 * error);
        EXPECT_NEAR(mean, truth.ForReturnPeriod(T), 4 * error / std::sqrt(double(kRepeats)) + 0.01 * error);
    }
}

INSTANTIATE_TEST_SUITE_P(Distributions, DrawnMaxima,
                         ::testing::Values(TKnown{TDistribution::PearsonIII, 50, 20, 1.4},
                                           TKnown{TDistribution::PearsonIII, 80, 24, 0.6},
                                           TKnown{TDistribution::Gumbel, 60, 18, 0}),
                         [](const auto& info) {
                             return std::string(DistributionName(info.param.distribution)) + "_" +
                                    std::to_string(info.index);
                         });

// The annual maxima CSV of a few durations, drawn with a fixed seed.
std::string MaximaCsv(std::size_t years)
{
    std::mt19937_64 random(7);
    const std::vector<double> durations{5, 10, 30, 60, 120};
    std::ostringstream csv;
    csv << "year";
    for (const double t : durations)
        csv << ",d" << t;
    csv << "\n";
    std::vector<std::vector<double>> columns;
    for (std::size_t d = 0; d < durations.size(); ++d)
        columns.push_back(Draw({TDistribution::PearsonIII, 10 + 12 * double(d), 4 + 3 * double(d), 1.2}, years, random));
    char cell[32];
    for (std::size_t y = 0; y < years; ++y) {
        csv << 1981 + y;
        for (auto& column : columns) {
            std::snprintf(cell, sizeof cell, ",%.1f", std::max(column[y], 0.5));
            csv << cell;
        }
        csv << "\n";
    }
    return csv.str();
}

// scipy's pearson3, gumbel_r and expon with the same moments (numpy's mean,
// std with ddof=1, scipy.stats.skew without bias) at the same periods.
TEST(AgainstScipy, QuantilesAgreeToSixDigitsForTheSameMoments)
{
#ifdef _WIN32
    GTEST_SKIP() << "scipy is not run from the Windows build (the Linux build compares against it)";
#else
    const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (std::system((std::string(python) + " -c 'import scipy.stats' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3 with scipy is not installed here (Debian: python3-scipy)";
    const fs::path folder = fs::temp_directory_path() / ("chicago-fit-scipy-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string csv = MaximaCsv(30);
    std::ofstream(folder / "maxima.csv") << csv;
    std::ofstream(folder / "quantiles.py") << R"(import sys, math
import numpy as np
from scipy import stats
data = np.genfromtxt(sys.argv[1], delimiter=',', names=True)
periods = [2, 3, 5, 10, 20, 30, 50, 100]
for name in data.dtype.names[1:]:
    x = data[name]
    mean, sd, skew = x.mean(), x.std(ddof=1), stats.skew(x, bias=False)
    scale = sd * math.sqrt(6) / math.pi
    for T in periods:
        F = 1 - 1 / T
        print('%.12g %.12g %.12g' % (stats.pearson3.ppf(F, skew, loc=mean, scale=sd),
              stats.gumbel_r.ppf(F, loc=mean - np.euler_gamma * scale, scale=scale),
              stats.expon.ppf(F, loc=mean - sd, scale=sd)))
)";
    const fs::path result = folder / "scipy.txt";
    ASSERT_EQ(std::system((std::string(python) + " " + (folder / "quantiles.py").string() + " " +
                           (folder / "maxima.csv").string() + " > " + result.string())
                              .c_str()),
              0);
    std::ifstream in(result);
    const TAnnualMaxima maxima = ParseAnnualMaxima(csv, "maxima.csv");
    const std::vector<double> periods = ParsePeriods(kDefaultPeriods);
    const TTable tables[3] = {TableFromMaxima(maxima, TDistribution::PearsonIII, periods),
                              TableFromMaxima(maxima, TDistribution::Gumbel, periods),
                              TableFromMaxima(maxima, TDistribution::Exponential, periods)};
    int compared = 0;
    for (std::size_t d = 0; d < maxima.durations.size(); ++d)
        for (std::size_t p = 0; p < periods.size(); ++p)
            for (int k = 0; k < 3; ++k) {
                double theirs = 0;
                ASSERT_TRUE(in >> theirs);
                const double ours = tables[k].intensity[p][d] * maxima.durations[d];
                EXPECT_NEAR(ours, theirs, 5e-7 * std::fabs(theirs))
                    << DistributionName(TDistribution(k)) << " d" << maxima.durations[d] << " T = " << periods[p];
                ++compared;
            }
    EXPECT_EQ(compared, 5 * 8 * 3);
    fs::remove_all(folder);
#endif
}

TEST(AnnualMaxima, EmpiricalFrequencyIsTheRankOverTheYearsPlusOne)
{
    EXPECT_DOUBLE_EQ(EmpiricalFrequency(1, 29), 1.0 / 30);  // the largest of 29 years: T = 30
    EXPECT_DOUBLE_EQ(EmpiricalFrequency(29, 29), 29.0 / 30);
}

TEST(AnnualMaxima, TableHoldsEachPeriodsDepthOverItsDuration)
{
    const TAnnualMaxima maxima = ParseAnnualMaxima(MaximaCsv(25), "maxima.csv");
    const TTable table = TableFromMaxima(maxima, TDistribution::Gumbel, {2, 10, 100});
    ASSERT_EQ(table.periods, (std::vector<double>{2, 10, 100}));
    ASSERT_EQ(table.durations, maxima.durations);
    for (std::size_t d = 0; d < table.durations.size(); ++d) {
        const TFittedDistribution fitted(TDistribution::Gumbel, Moments(maxima.depth[d]));
        for (std::size_t p = 0; p < 3; ++p)
            EXPECT_DOUBLE_EQ(table.intensity[p][d] * table.durations[d], fitted.ForReturnPeriod(table.periods[p]));
    }
}

}  // namespace
}  // namespace chicago::fit

namespace chicago::fit {
namespace {

// A skew so slight that the gamma's shape passes Boost's reach (4/Cs² above
// 10^11): the quantile is the normal one to well within a double's digits
// on either side, and not an exception.
TEST(AnnualMaxima, ASlightSkewGivesTheNearlyNormalQuantile)
{
    for (const double skew : {1e-6, -1e-6, 1e-8}) {
        const TFittedDistribution pearson(TDistribution::PearsonIII, {50, 10, skew});
        const TFittedDistribution normal(TDistribution::PearsonIII, {50, 10, 0});
        for (const double T : {2.0, 10.0, 100.0}) {
            const double q = pearson.ForReturnPeriod(T);
            EXPECT_NEAR(q, normal.ForReturnPeriod(T), 1e-3) << skew << " " << T;
        }
    }
    // Still monotone in the skew: a slight positive skew lifts the 100-year value.
    EXPECT_GT(TFittedDistribution(TDistribution::PearsonIII, {50, 10, 1e-6}).ForReturnPeriod(100),
              TFittedDistribution(TDistribution::PearsonIII, {50, 10, 0}).ForReturnPeriod(100));
}

TEST(AnnualMaxima, MaximaOutsideTheDistributionsDomainAreAFitFailure)
{
    TAnnualMaxima maxima;
    maxima.durations = {5, 10, 15, 20};
    for (int y = 0; y < 20; ++y) {
        maxima.years.push_back(2000 + y);
        maxima.depth.resize(4);
        for (std::size_t d = 0; d < 4; ++d)
            maxima.depth[d].push_back(d == 1 ? 7.0 : 5.0 + y % 3 + static_cast<double>(d));
    }
    const std::vector<double> periods{2, 5, 10};
    EXPECT_NO_THROW(TableFromMaxima(maxima, TDistribution::PearsonIII, periods));
    for (const TDistribution same : {TDistribution::Gumbel, TDistribution::Exponential})
        EXPECT_THROW(TableFromMaxima(maxima, same, periods), TFitFailure);
    maxima.depth[0][3] = 1e308;
    for (const TDistribution d : {TDistribution::PearsonIII, TDistribution::Gumbel, TDistribution::Exponential}) {
        try {
            TableFromMaxima(maxima, d, periods);
            ADD_FAILURE() << DistributionName(d);
        } catch (const TFitFailure& e) {
            EXPECT_STREQ(e.what(), "the d5 maxima are too large for their mean, deviation and skew to be computed");
        }
    }
}

}  // namespace
}  // namespace chicago::fit
