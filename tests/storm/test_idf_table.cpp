#include "storm/idf_table.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "storm/block_storm.h"
#include "storm/formula_depth.h"
#include "storm/scale.h"
#include "storm/series.h"

namespace chicago {
namespace {

TStormParameters Read(const char* A, const char* b, const char* c, const char* n, const char* P, const char* T,
                      const char* r)
{
    return ReadStormParameters(TStormTexts{A, b, c, n, P, T, r}, nullptr, ".");
}

constexpr double kEps = 2.220446049250313e-16;

TEST(LargestWindowDepth, SmallSeries)
{
    // Intervals of 5 minutes: [0,5), [5,10), [10,15).
    const std::vector<double> rising = {1, 3, 2}, falling = {2, 3, 1};
    struct Case {
        const std::vector<double>& values;
        std::int64_t d;
        double depth;
        std::int64_t start;
    };
    const Case cases[] = {
        {rising, 5, 3, 5},
        {rising, 10, 5, 5},
        {rising, 7, 3 + 0.4 * 2, 5},   // starts on an edge, ends inside [10,15)
        {falling, 7, 0.4 * 2 + 3, 3},  // ends on an edge, starts inside [0,5)
        {rising, 3, 0.6 * 3, 5},       // shorter than an interval: the earliest of equal windows
        {rising, 15, 6, 0},
        {rising, 20, 6, 0},            // longer than the series: all of it
    };
    for (const Case& c : cases) {
        const TWindowDepth w = LargestWindowDepth(c.values, 5, c.d);
        EXPECT_DOUBLE_EQ(w.depth, c.depth) << "d = " << c.d;
        EXPECT_EQ(w.start, c.start) << "d = " << c.d;
    }
    EXPECT_EQ(LargestWindowDepth(std::vector<double>{}, 5, 10).depth, 0);
    EXPECT_THROW(LargestWindowDepth(rising, 5, 0), ERangeError);
    EXPECT_THROW(LargestWindowDepth(rising, 0, 5), ERangeError);
}

// Every whole-minute start, the rain of each interval spread evenly over it.
TWindowDepth BruteForce(const std::vector<double>& v, std::int64_t s, std::int64_t d)
{
    const auto cumulative = [&](std::int64_t x) {
        long double c = 0;
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(v.size()); ++k)
            c += v[k] * std::clamp<long double>(static_cast<long double>(x - k * s) / s, 0, 1);
        return c;
    };
    TWindowDepth best{0, -1};
    long double bestDepth = 0;
    for (std::int64_t x = 0; x + d <= static_cast<std::int64_t>(v.size()) * s; ++x) {
        const long double w = cumulative(x + d) - cumulative(x);
        if (best.start < 0 || w > bestDepth * (1 + 1e-15L) + 1e-300L) {
            bestDepth = w;
            best = {static_cast<double>(w), x};
        }
    }
    return best;
}

TEST(LargestWindowDepth, AgreesWithEveryWholeMinuteStart)
{
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (const std::int64_t s : {1, 3, 5, 10}) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<double> v(5 + trial);
            for (double& x : v)
                x = next() * 10 - (trial % 4 == 0 ? 3 : 0);  // some series with negative values
            for (std::int64_t d = 1; d <= static_cast<std::int64_t>(v.size()) * s; d += 1 + d / 7) {
                const TWindowDepth expected = BruteForce(v, s, d);
                const TWindowDepth w = LargestWindowDepth(v, s, d);
                EXPECT_NEAR(w.depth, expected.depth, 1e-12 * std::fabs(expected.depth)) << s << " " << trial << " " << d;
                EXPECT_EQ(w.start, expected.start) << s << " " << trial << " " << d;
            }
        }
    }
}

// The window of one duration by a pass of its own over the values: the
// running sum of the whole intervals, the shares at both ends, the winner
// summed afresh. The table finds every duration's window in one pass; each
// must come out bit for bit as this gives it.
TWindowDepth OneDurationAlone(const std::vector<double>& values, std::int64_t step, std::int64_t d)
{
    const auto sum = [&](std::int64_t first, std::int64_t count) {
        long double total = 0;
        for (std::int64_t i = first; i < first + count; ++i)
            total += values[static_cast<std::size_t>(i)];
        return total;
    };
    const auto count = static_cast<std::int64_t>(values.size());
    if (count == 0 || d >= count * step)
        return {static_cast<double>(sum(0, count)), 0};
    const std::int64_t whole = d / step, rest = d % step;
    const auto share = [&](std::int64_t i) {
        return static_cast<long double>(values[static_cast<std::size_t>(i)]) * rest / step;
    };
    std::int64_t bestFirst = 0, bestPartial = -1, bestStart = 0;
    long double best = 0;
    bool found = false;
    const auto consider = [&](long double depth, std::int64_t first, std::int64_t partial, std::int64_t start) {
        if (!found || depth > best) {
            found = true;
            best = depth;
            bestFirst = first;
            bestPartial = partial;
            bestStart = start;
        }
    };
    long double running = sum(0, whole);
    for (std::int64_t first = 0;; ++first) {
        if (rest == 0) {
            consider(running, first, -1, first * step);
        } else {
            if (first >= 1)
                consider(running + share(first - 1), first, first - 1, first * step - rest);
            if (first + whole < count)
                consider(running + share(first + whole), first, first + whole, first * step);
        }
        if (first + whole >= count)
            break;
        running += static_cast<long double>(values[static_cast<std::size_t>(first + whole)]) -
                   static_cast<long double>(values[static_cast<std::size_t>(first)]);
    }
    long double depth = sum(bestFirst, whole);
    if (bestPartial >= 0)
        depth += share(bestPartial);
    return {static_cast<double>(depth), bestStart};
}

TEST(IdfTable, OnePassGivesEachDurationsWindowBitForBit)
{
    struct Case {
        const char* what;
        TStormParameters params;
        std::int64_t step;  // the point series taken as blocks of step minutes where not 1
        bool blocks = false;  // the block storm itself
    };
    const Case cases[] = {
        // windows crossing the stretches the values are fed in; d = T
        // longer than a window summed afresh, winning at the first or the
        // second minute
        {"point series, peak early", Read("1000", "10", "1", "0.65", "10", "20000", "0.3"), 1},
        {"point series, peak late", Read("1000", "10", "1", "0.65", "10", "20001", "0.7"), 1},
        {"point series, peak at the start", Read("1000", "10", "1", "0.65", "10", "9000", "0"), 1},
        {"values as 5-minute intervals, windows with a share", Read("1000", "10", "1", "0.65", "10", "30003", "0.4"), 5},
        {"block storm, T a multiple of the step", Read("1000", "10", "1", "0.65", "10", "3000", "0.4"), 60, true},
        {"block storm, blocks between the short durations", Read("1000", "10", "1", "0.65", "10", "1001", "0.7"), 7, true},
        {"negative intensities", Read("167", "1", "0", "2", "10", "5000", "0.5"), 1},
        {"every value equal: the earliest window wins", Read("334", "3", "0", "0", "1", "12000", "0.5"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> values = [&]() -> std::vector<double> {
            if (c.blocks)
                return BuildBlockStorm(c.params, c.step);
            const TRainSeries series = BuildChicagoSeries(c.params);
            return {series.begin(), series.end()};
        }();
        const std::vector<TIdfRow> rows = BuildIdfTable(c.params, values, c.step, 1);
        ASSERT_EQ(rows.size(), IdfDurations(c.params.DurationMinutes, c.step).size());
        for (const TIdfRow& row : rows) {
            const TWindowDepth alone = OneDurationAlone(values, c.step, row.duration);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(row.windowDepth), std::bit_cast<std::uint64_t>(alone.depth))
                << "d = " << row.duration << ": " << row.windowDepth << " against " << alone.depth;
            EXPECT_EQ(row.windowStart, alone.start) << "d = " << row.duration;
        }
    }
}

TEST(IdfDurations, StandardOnesUpToTWithTheStepAndT)
{
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(IdfDurations(120, 5), (V{5, 10, 15, 20, 30, 45, 60, 90, 120}));
    EXPECT_EQ(IdfDurations(100, 7), (V{5, 7, 10, 15, 20, 30, 45, 60, 90, 100}));
    EXPECT_EQ(IdfDurations(120, 1), (V{1, 5, 10, 15, 20, 30, 45, 60, 90, 120}));
    EXPECT_EQ(IdfDurations(3000, 1),
              (V{1, 5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 720, 1440, 3000}));
    EXPECT_EQ(IdfDurations(4, 4), (V{4}));
    EXPECT_EQ(IdfDurations(0, 1), (V{1}));
}

// The point series samples the intensity at whole minutes; its peak value,
// held for a minute, holds more than any minute of the formula's storm.
TEST(IdfTable, PointSeriesOverstatesTheShortDurations)
{
    const TStormParameters p = Read("1000", "10", "1", "0.5", "10", "120", "0.4");
    const TRainSeries series = BuildChicagoSeries(p);
    const std::vector<TIdfRow> rows = BuildIdfTable(p, series, 1, 1);
    ASSERT_EQ(rows.front().duration, 1);
    EXPECT_EQ(std::llround(rows.front().windowDepth * 10000), 37872);
    EXPECT_EQ(std::llround(rows.front().formulaDepth * 10000), 36109);
    EXPECT_EQ(rows.front().windowStart, 48);
    EXPECT_GT(rows.front().ratio, 1.04);
    for (const TIdfRow& row : rows)
        EXPECT_EQ(row.formulaDepth, FormulaDepth(p, static_cast<double>(row.duration)));
}

TEST(IdfTable, BlockStormMeetsItsFormula)
{
    struct Case {
        const char* what;
        TStormParameters params;
        std::int64_t step;
    };
    const Case cases[] = {
        {"peak on an edge", Read("1000", "10", "1", "0.5", "10", "120", "0.5"), 5},
        {"peak inside a block", Read("1000", "10", "1", "0.5", "10", "120", "0.4"), 5},
        {"r = 0", Read("1000", "10", "1", "0.65", "10", "240", "0"), 10},
        {"r = 1", Read("1000", "10", "1", "0.65", "10", "240", "1"), 10},
        {"one step", Read("1000", "10", "1", "0.65", "10", "15", "0.3"), 15},
        {"long storm", Read("1000", "10", "1", "0.65", "10", "100000", "0.4"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBlockSeries blocks = BuildBlockStorm(c.params, c.step);
        int meeting = 0;
        for (const TIdfRow& row : BuildIdfTable(c.params, blocks, c.step, 1)) {
            SCOPED_TRACE(row.duration);
            // The window tp - r*d .. tp + (1 - r)*d starts at r*(T - d).
            const double start = c.params.r * (c.params.T - static_cast<double>(row.duration));
            const bool onEdges = row.duration % c.step == 0 && std::fmod(start, static_cast<double>(c.step)) == 0;
            if (onEdges) {
                ++meeting;
                EXPECT_NEAR(row.ratio, 1, 4 * kEps);
                EXPECT_EQ(static_cast<double>(row.windowStart), start);
            } else {
                EXPECT_LE(row.ratio, 1 + 4 * kEps);
            }
        }
        EXPECT_GT(meeting, 0);
    }
}

TEST(IdfTable, ScaleAppliesToBothSides)
{
    const TStormParameters p = Read("1000", "10", "1", "0.5", "10", "120", "0.5");
    const TBlockSeries blocks = BuildBlockStorm(p, 5);
    TBlockSeries scaled = blocks;
    ScaleValues(scaled, 1.25);
    for (std::size_t k = 0; k < blocks.size(); ++k)
        EXPECT_EQ(scaled[k], blocks[k] * 1.25);
    const std::vector<TIdfRow> plain = BuildIdfTable(p, blocks, 5, 1);
    const std::vector<TIdfRow> uplift = BuildIdfTable(p, scaled, 5, 1.25);
    ASSERT_EQ(plain.size(), uplift.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NEAR(uplift[i].formulaDepth, 1.25 * plain[i].formulaDepth, 2 * kEps * uplift[i].formulaDepth);
        EXPECT_NEAR(uplift[i].windowDepth, 1.25 * plain[i].windowDepth, 2 * kEps * uplift[i].windowDepth);
        EXPECT_EQ(uplift[i].windowStart, plain[i].windowStart);
        EXPECT_NEAR(uplift[i].ratio, plain[i].ratio, 4 * kEps);
    }
}

TEST(Scale, ValuesAndProblems)
{
    const std::vector<double> original = {0.1, 2.5e-320, 3.7872};
    std::vector<double> same = original;
    ScaleValues(same, 1);
    EXPECT_EQ(same, original);

    // The first value beyond a double ends the scaling; those before it are done.
    std::vector<double> v = {1, 1e308, 3};
    EXPECT_THROW(ScaleValues(v, 10), EOverflow);
    EXPECT_EQ(v, (std::vector<double>{10, 1e308, 3}));

    for (const double F : {1.0, 0.8, 1e-300, 1e300})
        EXPECT_TRUE(ScaleProblem(F).empty()) << F;
    for (const double F : {0.0, -0.0, -1.0, double(INFINITY), double(NAN)})
        EXPECT_FALSE(ScaleProblem(F).empty()) << F;
}

TEST(IdfTable, StormWithoutRainHasNoRatio)
{
    const TStormParameters p = Read("0", "10", "1", "0.5", "10", "20", "0.5");
    const TBlockSeries blocks = BuildBlockStorm(p, 5);
    EXPECT_THROW(BuildIdfTable(p, blocks, 5, 1), EInvalidOp);
}

}  // namespace
}  // namespace chicago
