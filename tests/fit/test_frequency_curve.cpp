// The frequency curves: GEV by L-moments, Pearson III by moments and the
// curve fitting by least squares, against scipy doing the same method.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "fit/fit_failure.h"
#include "fit/frequency_curve.h"

namespace chicago::fit {
namespace {

namespace fs = std::filesystem;

// Thirty annual maxima in mm, skewed as storms are, 3 decimals.
std::vector<double> Sample()
{
    std::mt19937_64 random(1684);
    std::gamma_distribution<double> gamma(2.5, 4.0);
    std::vector<double> x;
    for (int i = 0; i < 30; ++i)
        x.push_back(std::round((8 + gamma(random)) * 1000) / 1000);
    return x;
}

std::vector<double> Exceedance(std::size_t n)
{
    std::vector<double> p;
    for (std::size_t m = 1; m <= n; ++m)
        p.push_back(EmpiricalFrequency(m, n));
    return p;
}

const double kF[] = {0.5, 0.8, 0.9, 0.95, 0.98, 0.99};

TEST(LMoments, OfASmallSampleByHand)
{
    // 1, 2, 3, 4: b0 = 2.5, b1 = (0 + 2/3 + 6/3 + 12/3)/4 = 5/3, b2 =
    // (0 + 0 + 3/3 + 8/3)/4 = 11/12; λ2 = 2b1 − b0, λ3 = 6b2 − 6b1 + b0 = 0.
    const TLMoments l = LMoments({4, 1, 3, 2});
    EXPECT_DOUBLE_EQ(l.l1, 2.5);
    EXPECT_DOUBLE_EQ(l.l2, 10.0 / 3 - 2.5);
    EXPECT_NEAR(l.t3, 0, 1e-15);
}

TEST(FrequencyCurve, GevQuantileInvertsAtItsParametersAndMethodsMustSuitTheCurve)
{
    TFrequencyCurve gev;
    gev.curve = TCurve::Gev;
    gev.parameters[0] = 10;
    gev.parameters[1] = 3;
    gev.parameters[2] = -0.1;
    // x(F) = ξ + α(1 − (−ln F)^k)/k
    EXPECT_DOUBLE_EQ(gev.Quantile(0.99), 10 + 3 * (1 - std::pow(-std::log(0.99), -0.1)) / -0.1);
    gev.parameters[2] = 0;  // the Gumbel limit
    EXPECT_DOUBLE_EQ(gev.Quantile(0.9), 10 - 3 * std::log(-std::log(0.9)));
    const std::vector<double> x = Sample();
    EXPECT_THROW(FitCurve(TCurve::Gev, TEstimate::Moments, x, Exceedance(x.size()), "d5"), TFitFailure);
    EXPECT_THROW(FitCurve(TCurve::Gumbel, TEstimate::LMoments, x, Exceedance(x.size()), "d5"), TFitFailure);
    // Least squares never leaves the points further than the moments do.
    for (const TCurve curve : {TCurve::PearsonIII, TCurve::Gumbel, TCurve::Exponential, TCurve::Gev}) {
        const auto squares = [&](const TFrequencyCurve& c) {
            std::vector<double> sorted = x;
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            double s = 0;
            for (std::size_t m = 0; m < sorted.size(); ++m)
                s += std::pow(c.Quantile(1 - EmpiricalFrequency(m + 1, sorted.size())) - sorted[m], 2);
            return s;
        };
        const TFrequencyCurve start = FitCurve(curve, DefaultEstimate(curve), x, Exceedance(x.size()), "d5");
        const TFrequencyCurve best = FitCurve(curve, TEstimate::LeastSquares, x, Exceedance(x.size()), "d5");
        EXPECT_LE(squares(best), squares(start) * (1 + 1e-12)) << CurveName(curve);
    }
}

TEST(AgainstScipy, GevLMomentsPearsonMomentsAndCurveFittingAgreeToFiveDigits)
{
#ifdef _WIN32
    GTEST_SKIP() << "scipy is not run from the Windows build (the Linux build compares against it)";
#else
    const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (std::system((std::string(python) + " -c 'import scipy.stats, scipy.optimize' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3 with scipy is not installed here (Debian: python3-scipy): "
                        "the GEV and the curve fitting are not compared with scipy";
    const fs::path folder = fs::temp_directory_path() / ("chicago-curves-scipy-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<double> x = Sample();
    {
        std::ofstream out(folder / "sample.txt");
        for (const double v : x)
            out << v << "\n";
    }
    // scipy's own: genextreme with Hosking's k as c; pearson3 with the
    // moments; curve_fit of each family's ppf to the points (m/(n + 1)),
    // started where ours starts.
    std::ofstream(folder / "curves.py") << R"(import sys, math
import numpy as np
from scipy import stats, optimize, special
x = np.loadtxt(sys.argv[1])
n = len(x); xs = np.sort(x); j = np.arange(n)
b0 = xs.mean(); b1 = (j / (n - 1) * xs).mean(); b2 = (j * (j - 1) / ((n - 1) * (n - 2)) * xs).mean()
l1, l2 = b0, 2 * b1 - b0; t3 = (6 * b2 - 6 * b1 + b0) / l2
z = 2 / (3 + t3) - math.log(2) / math.log(3); k = 7.8590 * z + 2.9554 * z * z
g = special.gamma(1 + k); a = l2 * k / ((1 - 2 ** -k) * g); xi = l1 - a * (1 - g) / k
mean, sd, skew = x.mean(), x.std(ddof=1), stats.skew(x, bias=False)
desc = xs[::-1]; p = (j + 1) / (n + 1)
opts = dict(ftol=1e-15, xtol=1e-15, gtol=1e-15, maxfev=100000)
p3 = optimize.curve_fit(lambda p, m, s, c: stats.pearson3.ppf(1 - p, c, loc=m, scale=s), p, desc,
                        p0=[mean, sd, skew], **opts)[0]
gv = optimize.curve_fit(lambda p, xi, a, k: stats.genextreme.ppf(1 - p, k, loc=xi, scale=a), p, desc,
                        p0=[xi, a, k], **opts)[0]
scale = sd * math.sqrt(6) / math.pi
gu = optimize.curve_fit(lambda p, l, s: stats.gumbel_r.ppf(1 - p, loc=l, scale=s), p, desc,
                        p0=[mean - np.euler_gamma * scale, scale], **opts)[0]
for F in [0.5, 0.8, 0.9, 0.95, 0.98, 0.99]:
    print('%.12g %.12g %.12g %.12g %.12g' % (stats.genextreme.ppf(F, k, loc=xi, scale=a),
          stats.pearson3.ppf(F, skew, loc=mean, scale=sd), stats.pearson3.ppf(F, p3[2], loc=p3[0], scale=p3[1]),
          stats.genextreme.ppf(F, gv[2], loc=gv[0], scale=gv[1]), stats.gumbel_r.ppf(F, loc=gu[0], scale=gu[1])))
)";
    const fs::path result = folder / "scipy.txt";
    ASSERT_EQ(std::system((std::string(python) + " " + (folder / "curves.py").string() + " " +
                           (folder / "sample.txt").string() + " > " + result.string())
                              .c_str()),
              0);
    const std::vector<double> p = Exceedance(x.size());
    const TFrequencyCurve ours[] = {
        FitCurve(TCurve::Gev, TEstimate::LMoments, x, p, "d5"),
        FitCurve(TCurve::PearsonIII, TEstimate::Moments, x, p, "d5"),
        FitCurve(TCurve::PearsonIII, TEstimate::LeastSquares, x, p, "d5"),
        FitCurve(TCurve::Gev, TEstimate::LeastSquares, x, p, "d5"),
        FitCurve(TCurve::Gumbel, TEstimate::LeastSquares, x, p, "d5"),
    };
    std::ifstream in(result);
    int compared = 0;
    for (const double F : kF)
        for (const TFrequencyCurve& c : ours) {
            double theirs = 0;
            ASSERT_TRUE(in >> theirs);
            EXPECT_NEAR(c.Quantile(F), theirs, 1e-5 * std::fabs(theirs))
                << CurveName(c.curve) << " by " << EstimateName(c.estimate) << " at F = " << F;
            ++compared;
        }
    EXPECT_EQ(compared, 30);
    fs::remove_all(folder);
#endif
}

}  // namespace
}  // namespace chicago::fit
