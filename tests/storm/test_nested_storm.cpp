#include "storm/nested_storm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace chicago {
namespace {

TStormParameters Read(const char* A, const char* b, const char* c, const char* n, const char* P, const char* T,
                      const char* r)
{
    return ReadStormParameters(TStormTexts{A, b, c, n, P, T, r}, nullptr, ".");
}

// D(d) straight from the formula, without the program's checked steps.
long double Depth(const TStormParameters& p, long double d)
{
    return p.IntensityCoefficient * d / std::pow(d + static_cast<long double>(p.b), static_cast<long double>(p.n));
}

long double Sum(const std::vector<double>& v, std::size_t from, std::size_t count)
{
    long double s = 0;
    for (std::size_t i = from; i < from + count; ++i)
        s += v[i];
    return s;
}

// Suzhou's formula, 5 years: the 1440-minute storm's long tails and a short
// storm's peak.
TEST(NestedStorm, EveryNestedWindowHoldsTheFormulaDepthAndNoWindowMore)
{
    const char* ratios[] = {"0", "0.3", "0.5", "0.77", "1"};
    const std::int64_t steps[] = {1, 5, 60};
    const char* durations[] = {"120", "1440"};
    std::printf("%6s %5s %4s %10s %14s\n", "T", "step", "r", "share", "worst window");
    for (const char* T : durations)
        for (const std::int64_t step : steps)
            for (const char* r : ratios) {
                const TStormParameters p = Read("3000.823", "18.415", "1.24", "0.785", "5", T, r);
                SCOPED_TRACE(std::string("T = ") + T + ", step = " + std::to_string(step) + ", r = " + r);
                const TNestedStorm storm = BuildNestedStorm(p, step);
                const std::size_t count = storm.blocks.size();
                ASSERT_EQ(count, static_cast<std::size_t>(p.DurationMinutes / step));
                ASSERT_EQ(storm.order.size(), count);

                // The k blocks placed first are one run of blocks holding D(k*step).
                std::int64_t first = storm.order[0], last = storm.order[0];
                // The peak minute as typed: 0.3 of 120 is minute 36.
                const double typedPeak = std::stod(r) * std::stod(T);
                EXPECT_EQ(first, std::min<std::int64_t>(static_cast<std::int64_t>(typedPeak) / step,
                                                        static_cast<std::int64_t>(count) - 1));
                double worst = 0;
                for (std::size_t k = 1; k <= count; ++k) {
                    const std::int64_t at = storm.order[k - 1];
                    if (k > 1) {
                        ASSERT_TRUE(at == first - 1 || at == last + 1) << "block " << k << " placed at " << at;
                        first = std::min(first, at);
                        last = std::max(last, at);
                    }
                    const long double expected = Depth(p, static_cast<long double>(k * step));
                    const long double held = Sum(storm.blocks, static_cast<std::size_t>(first), k);
                    const double error = static_cast<double>(std::fabs(held - expected) / expected);
                    worst = std::max(worst, error);
                    ASSERT_LE(error, 1e-12) << k << " blocks hold " << static_cast<double>(held);

                    // No other window of k blocks holds more.
                    long double running = Sum(storm.blocks, 0, k), most = running;
                    for (std::size_t s = 1; s + k <= count; ++s) {
                        running += storm.blocks[s + k - 1] - storm.blocks[s - 1];
                        most = std::max(most, running);
                    }
                    ASSERT_LE(static_cast<double>(most), static_cast<double>(expected) * (1 + 1e-12))
                        << "a window of " << k << " blocks holds more";
                }

                // The share of rain before minute r*T, the peak block counted by
                // the part of it before the peak.
                const std::size_t peak = static_cast<std::size_t>(storm.peakBlock);
                const long double tp = typedPeak;
                const long double part = (tp - static_cast<long double>(peak * step)) / step;
                const long double total = Sum(storm.blocks, 0, count);
                const double share = static_cast<double>((Sum(storm.blocks, 0, peak) + part * storm.blocks[peak]) / total);
                std::printf("%6s %5lld %4s %10.6f %14.3g\n", T, static_cast<long long>(step), r, share, worst);
                // r = 0 and r = 1 leave no choice; otherwise the share misses r
                // by at most the peak block's own share of the storm.
                EXPECT_LE(std::fabs(share - p.r), static_cast<double>(storm.blocks[peak] / total));
                if (p.r == 0) {
                    EXPECT_EQ(share, 0);
                }
                if (p.r == 1) {
                    EXPECT_EQ(share, 1);
                }
            }
}

TEST(NestedStorm, SideRule)
{
    // D(t) = t^0.5 (a = 1, b = 0): increments 1, 0.414, 0.318, 0.268,
    // 0.236, 0.213. At r = 0.5 of T = 6 the peak is the start of block 3,
    // none of whose rain falls before it. 1 goes in block 3; 0.414 before
    // (share 0.29 of the placed rain, against 0 after); 0.318 before (0.42,
    // against 0.24 after); 0.268 before (1/2 exactly, against 0.37 after),
    // which reaches the start, so the last two go after.
    const TStormParameters p = Read("167", "0", "0", "0.5", "10", "6", "0.5");
    const TNestedStorm storm = BuildNestedStorm(p, 1);
    EXPECT_EQ(storm.peakBlock, 3);
    EXPECT_EQ(storm.order, (std::vector<std::int64_t>{3, 2, 1, 0, 4, 5}));
    EXPECT_DOUBLE_EQ(storm.blocks[3], 1);
    EXPECT_NEAR(storm.blocks[2], std::sqrt(2.0L) - 1, 1e-15);
    EXPECT_NEAR(storm.blocks[5], std::sqrt(6.0L) - std::sqrt(5.0L), 1e-15);
}

TEST(NestedStorm, StepMustDivideT)
{
    EXPECT_THROW(BuildNestedStorm(Read("1000", "10", "1", "0.5", "10", "120", "0.4"), 7), ERangeError);
    EXPECT_THROW(BuildNestedStorm(Read("1000", "10", "1", "0.5", "10", "120.5", "0.4"), 1), ERangeError);
    EXPECT_THROW(BuildNestedStorm(Read("1000", "10", "1", "0.5", "10", "120", "0.4"), 0), ERangeError);
}

TEST(NestedStorm, FirstFaultOfTheFormulaEndsTheBuild)
{
    // b = -8: D(8) divides by zero at T itself before any block.
    EXPECT_THROW(BuildNestedStorm(Read("167", "-8", "0", "0.5", "10", "8", "0.25"), 1), EZeroDivide);
    // b = -2.5: D(1) takes a power of -1.5 first.
    EXPECT_THROW(BuildNestedStorm(Read("167", "-2.5", "0", "0.5", "10", "8", "0.25"), 1), EInvalidOp);
}

}  // namespace
}  // namespace chicago
