#include "storm/block_storm.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "storm/formula_depth.h"
#include "storm/series.h"

namespace chicago {
namespace {

TStormParameters Read(const char* A, const char* b, const char* c, const char* n, const char* P, const char* T,
                      const char* r)
{
    return ReadStormParameters(TStormTexts{A, b, c, n, P, T, r}, nullptr, ".");
}

// The rain of a block found without the cumulative depth: the intensity
// curve of the storm, in closed form, integrated by Gauss-Legendre
// quadrature over pieces of at most one minute that never straddle the peak.
class TQuadrature {
public:
    explicit TQuadrature(const TStormParameters& p)
        : a_(p.IntensityCoefficient), b_(p.b), n_(p.n), r_(p.r), peak_(static_cast<long double>(p.r) * p.T)
    {
        // The roots of the Legendre polynomial of degree kNodes by Newton's
        // method, with their weights.
        for (int i = 0; i < kNodes; ++i) {
            long double z = std::cos(std::numbers::pi_v<long double> * (i + 0.75L) / (kNodes + 0.5L));
            long double slope = 0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                long double p0 = 1, p1 = z;
                for (int k = 2; k <= kNodes; ++k) {
                    const long double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                slope = kNodes * (z * p1 - p0) / (z * z - 1);
                const long double dz = p1 / slope;
                z -= dz;
                if (std::fabs(dz) < 1e-19L)
                    break;
            }
            nodes_[i] = z;
            weights_[i] = 2 / ((1 - z * z) * slope * slope);
        }
    }

    // a*((1 - n)*u + b) / (u + b)^(1 + n), u the time from the peak scaled
    // by the ratio of its side.
    long double Intensity(long double t) const
    {
        const long double u = t < peak_ ? (peak_ - t) / r_ : (t - peak_) / (1 - static_cast<long double>(r_));
        return a_ * ((1 - n_) * u + b_) / std::pow(u + b_, 1 + n_);
    }

    long double Rain(long double from, long double to) const
    {
        long double total = 0;
        while (from < to) {
            long double piece = std::min(to, std::floor(from) + 1);
            if (from < peak_ && peak_ < piece)
                piece = peak_;
            const long double half = (piece - from) / 2, mid = (piece + from) / 2;
            for (int i = 0; i < kNodes; ++i)
                total += weights_[i] * half * Intensity(mid + half * nodes_[i]);
            from = piece;
        }
        return total;
    }

private:
    static constexpr int kNodes = 20;
    long double a_, b_, n_, r_, peak_;
    long double nodes_[kNodes];
    long double weights_[kNodes];
};

// The distance between two doubles in units in the last place of the larger.
double Ulps(double x, double y) { return std::fabs(x - y) / (std::nextafter(std::fmax(std::fabs(x), std::fabs(y)), INFINITY) - std::fmax(std::fabs(x), std::fabs(y))); }

TEST(BlockStorm, EachBlockHoldsTheIntegralOfTheIntensity)
{
    struct Case {
        const char* what;
        TStormParameters params;
        std::int64_t step;
    };
    const Case cases[] = {
        {"README storm, peak inside a block", Read("1000", "10", "1", "0.5", "10", "120", "0.4"), 5},
        {"peak at a half minute", Read("1000", "10", "1", "0.65", "10", "125", "0.3"), 5},
        {"peak on a block edge", Read("500", "2", "0.8", "0.8", "5", "90", "0.6"), 15},
        {"r = 0", Read("1000", "10", "1", "0.5", "10", "120", "0"), 10},
        {"r = 1", Read("1000", "10", "1", "0.5", "10", "120", "1"), 10},
        {"one-minute blocks", Read("1000", "10", "1", "0.5", "10", "60", "0.4"), 1},
        {"T is one step", Read("1000", "10", "1", "0.5", "10", "30", "0.4"), 30},
        {"n = 0: constant intensity", Read("167", "3", "0", "0", "10", "20", "0.3"), 4},
        {"n > 1: negative intensities", Read("167", "1", "0", "2", "10", "24", "0.5"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBlockSeries blocks = BuildBlockStorm(c.params, c.step);
        ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.params.DurationMinutes / c.step));
        const TQuadrature quadrature(c.params);
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const long double from = static_cast<long double>(k * c.step);
            const double expected = static_cast<double>(quadrature.Rain(from, from + c.step));
            EXPECT_LE(Ulps(blocks[k], expected), 2) << "block " << k << ": " << blocks[k] << " vs " << expected;
        }
    }
}

TEST(BlockStorm, BlocksAddUpToTheFormulaDepth)
{
    struct Case {
        const char* what;
        TStormParameters params;
        std::int64_t step;
    };
    const Case cases[] = {
        {"long storm", Read("1000", "10", "1", "0.65", "10", "100000", "0.4"), 5},
        {"long storm, r = 0", Read("1000", "10", "1", "0.65", "10", "100000", "0"), 5},
        {"long storm, r = 1", Read("1000", "10", "1", "0.65", "10", "100000", "1"), 5},
        {"README storm", Read("1000", "10", "1", "0.5", "10", "120", "0.4"), 1},
        {"odd step", Read("1000", "10", "1", "0.5", "10", "119", "0.37"), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBlockSeries blocks = BuildBlockStorm(c.params, c.step);
        // Compensated sum, so that the sum itself adds no error.
        long double sum = 0, carry = 0;
        for (const double x : blocks) {
            const long double y = x - carry;
            const long double t = sum + y;
            carry = (t - sum) - y;
            sum = t;
        }
        const long double T = c.params.T;
        const double expected = static_cast<double>(c.params.IntensityCoefficient * T /
                                                    std::pow(T + static_cast<long double>(c.params.b), c.params.n));
        EXPECT_LE(Ulps(static_cast<double>(sum), expected), 2) << static_cast<double>(sum) << " vs " << expected;
    }
}

TEST(BlockStorm, OneBlockIsTheFormulaDepthItself)
{
    const TStormParameters p = Read("1000", "10", "1", "0.5", "10", "60", "0.4");
    const TBlockSeries blocks = BuildBlockStorm(p, 60);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], FormulaDepth(p, 60));
}

TEST(BlockStorm, RZeroAndOneAreMirrorImages)
{
    const TBlockSeries zero = BuildBlockStorm(Read("1000", "10", "1", "0.65", "10", "600", "0"), 10);
    const TBlockSeries one = BuildBlockStorm(Read("1000", "10", "1", "0.65", "10", "600", "1"), 10);
    ASSERT_EQ(zero.size(), one.size());
    for (std::size_t k = 0; k < zero.size(); ++k)
        EXPECT_LE(Ulps(zero[k], one[one.size() - 1 - k]), 2) << k;
}

// The peak takes r*D(T) without evaluating D(0), so b = 0 has finite blocks
// here, where the point series divides 0 by 0 at its peak.
TEST(BlockStorm, NoZeroDurationIsEvaluatedAtThePeak)
{
    const TStormParameters p = Read("167", "0", "0", "0.5", "10", "16", "0.25");
    EXPECT_THROW(BuildChicagoSeries(p), EInvalidOp);
    const TBlockSeries blocks = BuildBlockStorm(p, 4);
    // D(t) = t^0.5: the peak at minute 4 is a block edge, H(4) = 0.25*D(16) = 1
    // and H(8) = 1 + 0.75*D(4/0.75).
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_DOUBLE_EQ(blocks[0], 1.0);
    EXPECT_DOUBLE_EQ(blocks[1], 0.75 * std::sqrt(4 / 0.75));
    EXPECT_DOUBLE_EQ(blocks[0] + blocks[1] + blocks[2] + blocks[3], 4.0);
}

TEST(BlockStorm, FirstFaultEndsTheBuild)
{
    // A = 167, c = 0: a = 1. T = 8, r = 0.25: the peak at minute 2.
    struct Case {
        const char* what;
        const char* b;
        const char* n;
        const char* message;
    };
    const Case cases[] = {
        // D(8) divides by (8 - 8)^0.5 = 0 before any edge, where minute 1
        // would take the logarithm of -4.
        {"D(T) comes first", "-8", "0.5", "Floating point division by zero"},
        // Minute 1: (2 - 1)/0.25 - 4 = 0, power 0; minute 3 would be invalid.
        {"earlier edge wins", "-4", "0.5", "Floating point division by zero"},
        // Minutes 0..2 are fine, minute 3 takes the logarithm of -2/3.
        {"after the peak", "-2", "0.5", "Invalid floating point operation"},
        {"power beyond extended", "10", "-4000", "Floating point overflow"},
        {"block beyond a double", "10", "-320", "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BuildBlockStorm(Read("167", c.b, "0", c.n, "10", "8", "0.25"), 1);
            ADD_FAILURE() << "no fault";
        } catch (const EMathError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(BlockStorm, StepProblems)
{
    struct Case {
        double T, step;
        bool fine;
    };
    const Case cases[] = {
        {120, 5, true}, {5, 5, true},    {120, 1, true},      {120, 0, false}, {120, -5, false},
        {120, 2.5, false}, {125, 10, false}, {4, 5, false},    {0, 5, false},   {-10, 5, false},
        {120.5, 1, false}, {120, NAN, false}, {INFINITY, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockStepProblem(c.T, c.step).empty(), c.fine) << c.T << " / " << c.step;
    EXPECT_EQ(BlockStepProblem(125, 10).English(), "the duration T = 125 is not a whole number of 10-minute steps");
    EXPECT_EQ(BlockStepProblem(120, 2.5).English(), "the step must be a whole number of minutes, 1 or more, not 2.5");

    EXPECT_THROW(BuildBlockStorm(Read("1000", "10", "1", "0.5", "10", "125", "0.4"), 10), ERangeError);
    EXPECT_THROW(BuildBlockStorm(Read("1000", "10", "1", "0.5", "10", "120", "0.4"), 0), ERangeError);
    EXPECT_THROW(BuildBlockStorm(Read("1000", "10", "1", "0.5", "10", "10.5", "0.4"), 1), ERangeError);
}

}  // namespace
}  // namespace chicago
