#include "formula/design_table.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "storm/parameters.h"

namespace chicago {
namespace {

TStormParameters Storm(const char* A, const char* b, const char* c, const char* n, const char* P, const char* T,
                       const char* r)
{
    return ReadStormParameters({A, b, c, n, P, T, r}, {}, ".");
}

// The reports' rule written out plainly: the closed form of the Chicago
// intensity, t minutes off a peak at r·T, on the scaled time.
double Independent(double A, double b, double c, double n, double P, double T, double r, int k)
{
    const long double a = A * (1 + c * std::log10(static_cast<long double>(P))) / 167.0L;
    const long double peak = static_cast<long double>(r) * T;
    const long double tau = k <= peak ? (peak - k) / r : (k - peak) / (1 - r);
    return static_cast<double>(a * ((1 - n) * tau + b) / std::pow(tau + b, 1 + n));
}

TEST(DesignTable, AgreesWithThePlainRuleToThreeDecimals)
{
    const struct {
        const char *A, *b, *c, *n, *P, *T, *r;
    } storms[] = {
        {"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"},
        {"3000.823", "18.415", "1.24", "0.785", "50", "60", "0.533"},
        {"10533.525", "30.983", "0", "0.926", "2", "120", "0.35"},
        {"1000", "10", "1", "0.5", "10", "10", "0.4"},
    };
    for (const auto& s : storms) {
        const TStormParameters p = Storm(s.A, s.b, s.c, s.n, s.P, s.T, s.r);
        const TDesignTableColumn column = BuildDesignTableColumn(p);
        ASSERT_EQ(column.thousandths.size(), static_cast<std::size_t>(p.DurationMinutes));
        std::int64_t sum = 0;
        for (int k = 1; k <= p.DurationMinutes; ++k) {
            const double plain = Independent(p.A, p.b, p.c, p.n, p.P, p.T, p.r, k);
            EXPECT_NEAR(column.thousandths[k - 1] / 1000.0, plain, 0.0005 + 1e-12) << s.P << " minute " << k;
            sum += column.thousandths[k - 1];
        }
        EXPECT_EQ(column.total, sum);
    }
}

TEST(DesignTable, ThePeakLiesAtRTimesTNotOnAMinute)
{
    // r·T = 4.2: minute 4 lies 0.2/0.42 scaled minutes before the peak,
    // minute 5 0.8/0.58 after it.
    const TStormParameters p = Storm("1000", "10", "1", "0.5", "10", "10", "0.42");
    const double a = p.IntensityCoefficient;
    const double before = 0.2 / 0.42, after = 0.8 / 0.58;
    EXPECT_NEAR(ReportIntensity(p, 4), a * (0.5 * before + 10) / std::pow(before + 10, 1.5), 1e-12);
    EXPECT_NEAR(ReportIntensity(p, 5), a * (0.5 * after + 10) / std::pow(after + 10, 1.5), 1e-12);
    // At the peak itself both sides give a/b^n.
    const TStormParameters whole = Storm("1000", "10", "1", "0.5", "10", "10", "0.5");
    EXPECT_NEAR(ReportIntensity(whole, 5), whole.IntensityCoefficient / std::sqrt(10.0), 1e-12);
}

TEST(DesignTable, LinesHaveAColumnForEachPeriodAndTheTotalOfThePrintedValues)
{
    TDesignTableColumn two{"P2", {1234, 5, 10}, 1249};
    TDesignTableColumn half{"P2.5", {7, -1}, 6};
    EXPECT_EQ(DesignTableLines({two, half}),
              (std::vector<std::string>{"minute,P2,P2.5", "1,1.234,0.007", "2,0.005,-0.001", "3,0.010,",
                                        "total,1.249,0.006"}));
    EXPECT_EQ(DesignTableHeading(2), "P2");
    EXPECT_EQ(DesignTableHeading(2.5), "P2.5");
    EXPECT_EQ(DesignTableHeading(0.1), "P0.1");
    EXPECT_EQ(ThousandthsText(0), "0.000");
    EXPECT_EQ(ThousandthsText(-12345), "-12.345");
}

TEST(DesignTable, AFaultOfTheFormulaIsRaised)
{
    // b = 0 and r = 0.5: minute T/2 is the peak itself, a base of 0.
    const TStormParameters p = Storm("1000", "0", "0", "0.5", "1", "10", "0.5");
    EXPECT_ANY_THROW(BuildDesignTableColumn(p));
}

}  // namespace
}  // namespace chicago
