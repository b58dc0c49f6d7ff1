// The formula's intensities at the durations the formula reports tabulate.
#include "storm/intensity_table.h"

#include <cmath>

#include <gtest/gtest.h>

namespace chicago {
namespace {

TStormParameters Formula(double A, double b, double c, double n, double P, double T)
{
    TStormParameters p;
    p.A = A;
    p.b = b;
    p.c = c;
    p.n = n;
    p.P = P;
    p.T = T;
    p.IntensityCoefficient = A * (1 + c * std::log10(P)) / 167;
    return p;
}

TEST(IntensityTable, HoldsTheStandardDurationsUpToT)
{
    // The standard durations up to T, then T itself when it is whole and
    // not one of them.
    const struct {
        double T;
        std::size_t standard;
        bool withT;
    } cases[] = {{4, 0, true},   {5, 1, false},    {7, 1, true},      {119.5, 8, false}, {120, 9, false},
                 {180, 11, false}, {200, 11, true}, {1440, 15, false}, {2880, 15, true}};
    for (const auto& c : cases) {
        const std::vector<TIntensityRow> rows = BuildIntensityTable(Formula(1000, 10, 1, 0.5, 10, c.T));
        ASSERT_EQ(rows.size(), c.standard + (c.withT ? 1 : 0)) << c.T;
        for (std::size_t k = 0; k < c.standard; ++k)
            EXPECT_EQ(rows[k].duration, kIntensityTableDurations[k]);
        if (c.withT) {
            EXPECT_EQ(rows.back().duration, static_cast<std::int64_t>(c.T));
        }
    }
}

TEST(IntensityTable, IsQAndIOfTheFormula)
{
    // Shenzhen 2024 west, P = 2 as one row: q = A/(t + b)^n.
    const TStormParameters p = Formula(10533.525, 30.983, 0, 0.926, 2, 180);
    for (const TIntensityRow& row : BuildIntensityTable(p)) {
        const double q = 10533.525 / std::pow(row.duration + 30.983, 0.926);
        EXPECT_NEAR(row.q, q, q * 1e-13) << row.duration;
        EXPECT_NEAR(row.i, q / 167, q / 167 * 1e-13) << row.duration;
    }
}

// A duration where the formula faults keeps its row, without numbers.
TEST(IntensityTable, AFaultAtOneDurationLeavesTheOthers)
{
    const std::vector<TIntensityRow> rows = BuildIntensityTable(Formula(1000, -5, 0, 1, 2, 15));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(std::isnan(rows[0].q) && std::isnan(rows[0].i)) << "t + b = 0";
    EXPECT_DOUBLE_EQ(rows[1].q, 1000.0 / 5);
    EXPECT_DOUBLE_EQ(rows[2].i, 1000.0 / 10 / 167);
}

}  // namespace
}  // namespace chicago
