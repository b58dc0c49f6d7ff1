#include "storm/smoothing.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chicago {
namespace {

TStormParameters Read(const char* T, const char* r)
{
    return ReadStormParameters(TStormTexts{"1000", "10", "1", "0.5", "10", T, r}, nullptr, ".");
}

long long FourDecimals(double v) { return std::llround(v * 10000); }

TEST(PeakSmoothing, WorkedExamples)
{
    TStormParameters p = Read("10", "0.4");
    TRainSeries s = BuildChicagoSeries(p);
    SmoothPeak(s, p.r, p.PeakIndex);
    const double expected[] = {2.0084, 2.2494, 3.1076, 3.1076, 3.1076, 3.1076, 3.1076, 2.5768, 2.3468, 2.1613, 2.0084};
    for (std::size_t k = 0; k < s.size(); ++k)
        EXPECT_EQ(FourDecimals(s[k]), FourDecimals(expected[k])) << k;
    EXPECT_EQ(FourDecimals(std::accumulate(s.begin(), s.end(), 0.0)), 288894);

    p = Read("10", "0");
    TRainSeries zero = BuildChicagoSeries(p);
    SmoothPeak(zero, p.r, p.PeakIndex);
    p = Read("10", "1");
    TRainSeries one = BuildChicagoSeries(p);
    SmoothPeak(one, p.r, p.PeakIndex);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(FourDecimals(zero[k]), 32170);
        EXPECT_EQ(one[10 - k], zero[k]);  // the same double
    }

    p = ReadStormParameters(TStormTexts{"167", "1", "0", "1", "10", "4", "0.5"}, nullptr, ".");
    TRainSeries whole = BuildChicagoSeries(p);
    SmoothPeak(whole, p.r, p.PeakIndex);
    for (const double v : whole)
        EXPECT_EQ(FourDecimals(v), 2604);
}

// Where the five minutes lie, on a series of distinct values.
TEST(PeakSmoothing, WindowPlacement)
{
    struct Case {
        double r;
        int duration;
        int peak;
        int first, last;  // the smoothed minutes
    };
    const Case cases[] = {
        {0.4, 120, 48, 46, 50},   {0.5, 10, 5, 3, 7},     {0.25, 10, 2, 0, 4},
        {0.0, 60, 0, 0, 4},       {1.0, 60, 60, 56, 60},  {0.99, 1000, 990, 988, 992},
        // windows moved inside the series
        {0.99, 120, 119, 116, 120}, {0.999, 120, 120, 116, 120}, {0.01, 120, 1, 0, 4}, {0.001, 120, 0, 0, 4},
        {0.5, 4, 2, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r=" + std::to_string(c.r) + " T=" + std::to_string(c.duration));
        TRainSeries s(c.duration + 1);
        for (std::size_t k = 0; k < s.size(); ++k)
            s[k] = 1.0 / (k + 3);
        const TRainSeries before = s;
        SmoothPeak(s, c.r, c.peak);
        long double sum = 0;
        for (int k = c.first; k <= c.last; ++k)
            sum += before[k];
        const double mean = static_cast<double>(sum / 5);
        for (std::size_t k = 0; k < s.size(); ++k) {
            const bool inside = static_cast<int>(k) >= c.first && static_cast<int>(k) <= c.last;
            if (inside)
                EXPECT_NEAR(s[k], mean, 1e-16) << k;
            else
                EXPECT_EQ(s[k], before[k]) << k;
        }
        for (int k = c.first; k < c.last; ++k)
            EXPECT_EQ(s[k], s[k + 1]);
    }
}

// The window's sum is taken in extended precision in the order PeakIndex,
// +1, +2, -1, -2, and that order decides the mean bit for bit. With
// 64 significand bits, 1 + 2^-64 is a tie that rounds to even (1), while
// 1 + 2^-60 is exact; in a double both are 1.
TEST(PeakSmoothing, TheSumsOrderAndPrecisionDecideTheMean)
{
    const double tiny = std::ldexp(1.0, -64), small = std::ldexp(1.0, -60);
    const struct {
        TRainSeries series;  // minutes 0..4, the peak at minute 2
        const char* fault;   // what a different mean would show
    } cases[] = {
        // 1, +2^-64 (lost), +2^-60, -1, -2^-60 = +0. In a double the 2^-60
        // is lost too and the mean is -2^-60/5; in minute order (or the
        // window's order reversed) the 2^-64 survives and it is 2^-64/5.
        {{-small, -1, 1, tiny, small}, "summed in double or out of the window's order"},
        // 1, +2^-64, +2^-64 (both lost), -1, 0 = +0; in minute order the two
        // meet first, make 2^-63 and survive.
        {{0, -1, 1, tiny, tiny}, "summed out of the window's order"},
    };
    const TStormParameters p = ReadStormParameters(TStormTexts{"167", "1", "0", "1", "10", "4", "0.5"}, nullptr, ".");
    ASSERT_EQ(p.PeakIndex, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        TRainSeries s = c.series;
        ASSERT_EQ(s.size(), static_cast<std::size_t>(p.DurationMinutes) + 1);
        SmoothPeak(s, p.r, p.PeakIndex);
        for (std::size_t k = 0; k < s.size(); ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(s[k]), std::bit_cast<std::uint64_t>(0.0))
                << "minute " << k << ": " << s[k];
    }
}

TEST(PeakSmoothing, ShortSeriesTakeTheirMean)
{
    TRainSeries three{1.0, 2.0, 6.0};
    SmoothPeak(three, 0.5, 1);
    EXPECT_EQ(three, (TRainSeries{3.0, 3.0, 3.0}));
    TRainSeries one{0.25};
    SmoothPeak(one, 1.0, 0);
    EXPECT_EQ(one, TRainSeries{0.25});
    TRainSeries empty;
    SmoothPeak(empty, 0.0, 0);
    EXPECT_TRUE(empty.empty());
}

TEST(PeakSmoothing, KeepsTheTotal)
{
    const TStormParameters p = Read("120", "0.4");
    TRainSeries s = BuildChicagoSeries(p);
    const double before = std::accumulate(s.begin(), s.end(), 0.0);
    SmoothPeak(s, p.r, p.PeakIndex);
    EXPECT_NEAR(std::accumulate(s.begin(), s.end(), 0.0), before, 1e-12);
}

}  // namespace
}  // namespace chicago
