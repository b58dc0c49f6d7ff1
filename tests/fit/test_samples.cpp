// The years used, the sliding windows, the storm split, the annual-multiple
// series and the peak ratio, on records made with rain at known places.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "fit/samples.h"

namespace chicago::fit {
namespace {

std::int64_t At(int y, int mo, int d, int h = 0, int mi = 0) { return MinutesOfDate(y, mo, d) + h * 60 + mi; }

// A dry 1-minute record over [from, to), rain to be put in by minute.
struct TMadeRecord {
    TRecord record;
    TMadeRecord(std::int64_t from, std::int64_t to, int step = 1)
    {
        record.start = from;
        record.step = step;
        record.depth.assign(static_cast<std::size_t>((to - from) / step), 0.0);
    }
    std::size_t Index(std::int64_t t) const { return static_cast<std::size_t>((t - record.start) / record.step); }
    void Rain(std::int64_t t, double depth) { record.depth[Index(t)] = depth; }
    void Missing(std::int64_t from, std::int64_t to)
    {
        for (std::size_t i = Index(from); i < Index(to); ++i)
            record.depth[i] = std::numeric_limits<double>::quiet_NaN();
    }
};

TEST(RecordYears, CountsEachYearsMissingShareAndUsesTheYearsWithinTheLimit)
{
    // From 2001-07-01: half of 2001 lies before the record; 2002 misses
    // March (31 days), 2003 is whole.
    TMadeRecord made(At(2001, 7, 1), At(2004, 1, 1));
    made.Missing(At(2002, 3, 1), At(2002, 4, 1));
    const std::vector<TYear> years = RecordYears(made.record, {});
    ASSERT_EQ(years.size(), 3u);
    EXPECT_EQ(years[0].year, 2001);
    EXPECT_DOUBLE_EQ(years[0].missingShare, 181.0 / 365);
    EXPECT_FALSE(years[0].used);
    EXPECT_DOUBLE_EQ(years[1].missingShare, 31.0 / 365);
    EXPECT_TRUE(years[1].used);
    EXPECT_EQ(years[1].first, made.Index(At(2002, 1, 1)));
    EXPECT_EQ(years[1].end, made.Index(At(2003, 1, 1)));
    EXPECT_DOUBLE_EQ(years[2].missingShare, 0);

    // Counted within May to October only, March is no loss, and 2001
    // misses May and June, before the record.
    TYearRules season;
    season.season = TSeason{5, 10};
    const std::vector<TYear> inSeason = RecordYears(made.record, season);
    EXPECT_DOUBLE_EQ(inSeason[0].missingShare, 61.0 / 184);
    EXPECT_DOUBLE_EQ(inSeason[1].missingShare, 0);
    EXPECT_EQ(inSeason[1].counted, 184u * 1440);

    // Eight hours ahead of the record's clock, 2003 begins at 16:00 of
    // 2002-12-31 and the record's last eight hours are 2004's.
    TYearRules beijing;
    beijing.utcOffsetMinutes = 480;
    const std::vector<TYear> shifted = RecordYears(made.record, beijing);
    ASSERT_EQ(shifted.size(), 4u);
    EXPECT_EQ(shifted[2].first, made.Index(At(2002, 12, 31, 16)));
    EXPECT_EQ(shifted[3].year, 2004);
    EXPECT_EQ(shifted[3].end - shifted[3].first, 480u);
}

TEST(AnnualMaxima, WindowsSlideAcrossMidnightAndBelongToTheYearOfTheirStart)
{
    TMadeRecord made(At(2001, 1, 1), At(2003, 1, 1));
    // 2001: 6 mm in the 30 minutes from 23:50 across midnight into 12-02.
    for (int m = 0; m < 30; ++m)
        made.Rain(At(2001, 12, 1, 23, 50) + m, 0.2);
    made.Rain(At(2001, 6, 1, 12), 3.0);  // the largest single minute of 2001
    // The year's last minutes: a window starting 23:50 on 12-31 is 2002's
    // only where it starts in 2002.
    for (int m = 0; m < 20; ++m)
        made.Rain(At(2002, 12, 31, 23, 40) + m, 0.5);
    made.Rain(At(2002, 3, 3, 3, 3), 0.25);
    const std::vector<TYear> years = RecordYears(made.record, {});
    const std::vector<double> sums = RunningSums(made.record);

    const std::vector<TSample> d30 = AnnualMaxima(sums, years, 30);
    ASSERT_EQ(d30.size(), 2u);
    EXPECT_EQ(d30[0].year, 2001);
    EXPECT_EQ(d30[0].start, made.Index(At(2001, 12, 1, 23, 50)));
    EXPECT_NEAR(d30[0].depth, 6.0, 1e-12);
    // The last full window of 30 minutes starts at 23:30 of 12-31 and holds
    // the 20 wet minutes.
    EXPECT_EQ(d30[1].start, made.Index(At(2002, 12, 31, 23, 30)));
    EXPECT_NEAR(d30[1].depth, 10.0, 1e-12);

    const std::vector<TSample> d1 = AnnualMaxima(sums, years, 1);
    EXPECT_EQ(d1[0].start, made.Index(At(2001, 6, 1, 12)));
    EXPECT_NEAR(d1[0].depth, 3.0, 1e-12);
}

// Storms planned on a 1-minute record over 12 years: in year y, storm j of
// 0..9 has 1 + j + y mm in one minute on day 10·j + 1, 10:00, so the
// largest 8 of each year are j = 2..9 and the series keeps 4N of them.
TEST(AnnualMultiple, SplitsStormsAtTheGapAndKeepsTheLargestOfEachYearThenFourN)
{
    TMadeRecord made(At(2001, 1, 1), At(2013, 1, 1));
    for (int y = 0; y < 12; ++y)
        for (int j = 0; j < 10; ++j)
            made.Rain(At(2001 + y, 1 + j, 1, 10), 1 + j + y);
    // Two showers 119 minutes apart are one storm; 120 apart, two.
    made.Rain(At(2001, 11, 5, 10), 0.5);
    made.Rain(At(2001, 11, 5, 10) + 120, 0.5);  // 119 dry minutes between
    made.Rain(At(2001, 11, 20, 10), 0.5);
    made.Rain(At(2001, 11, 20, 10) + 121, 0.5);  // 120 dry minutes between
    const std::vector<TYear> years = RecordYears(made.record, {});
    const std::vector<TStorm> storms = SplitStorms(made.record, years, 120);
    EXPECT_EQ(storms.size(), 12u * 10 + 3);
    const auto at = [&](std::int64_t t) {
        for (const TStorm& s : storms)
            if (s.first == made.Index(t))
                return s;
        return TStorm{};
    };
    EXPECT_EQ(at(At(2001, 11, 5, 10)).end, made.Index(At(2001, 11, 5, 10) + 120) + 1);
    EXPECT_EQ(at(At(2001, 11, 20, 10)).end, made.Index(At(2001, 11, 20, 10)) + 1);

    const std::vector<double> sums = RunningSums(made.record);
    const std::vector<TSample> series = AnnualMultiple(sums, storms, years, 1, {});
    ASSERT_EQ(series.size(), 48u);
    // The planned series: of year y the depths 3 + y ... 10 + y, the
    // largest 48 of them all, largest first, earlier first among equals.
    std::vector<TSample> planned;
    for (int y = 0; y < 12; ++y)
        for (int j = 2; j < 10; ++j)
            planned.push_back({2001 + y, made.Index(At(2001 + y, 1 + j, 1, 10)), double(1 + j + y)});
    std::stable_sort(planned.begin(), planned.end(), [](const TSample& a, const TSample& b) {
        return a.depth > b.depth || (a.depth == b.depth && a.start < b.start);
    });
    for (std::size_t m = 0; m < 48; ++m) {
        EXPECT_EQ(series[m].year, planned[m].year) << m;
        EXPECT_EQ(series[m].start, planned[m].start) << m;
        EXPECT_EQ(series[m].depth, planned[m].depth) << m;
    }
    // A window longer than a storm takes the storm's whole depth.
    const std::vector<TSample> d180 = AnnualMultiple(sums, storms, years, 180, {3, 4});
    EXPECT_EQ(d180.size(), 36u);  // 3 a year, fewer than 4N
    EXPECT_EQ(d180.front().depth, 21.0);
}

TEST(ReturnPeriods, EmpiricalRulesAndLangbeinsRelationAsTheCommentaryTabulatesIt)
{
    EXPECT_DOUBLE_EQ(AnnualMaximumPeriod(1, 29), 30);
    // 120 samples of 30 years (M = 4): the largest (121)/4 years.
    EXPECT_DOUBLE_EQ(AnnualMultiplePeriod(1, 120, 30), 121.0 / 4);
    EXPECT_DOUBLE_EQ(AnnualMultiplePeriod(121, 120, 30), 0.25);
    // GB 50014's commentary: T_E 0.25, 0.5, 1, 2, 3, 5, 10 against T_M
    // 1.02, 1.16, 1.58, 2.54, 3.53, 5.52, 10.5.
    const double table[][2] = {{0.25, 1.02}, {0.5, 1.16}, {1, 1.58}, {2, 2.54}, {3, 3.53}, {5, 5.52}, {10, 10.5}};
    for (const auto& row : table) {
        const double TM = AnnualMaximumFromMultiple(row[0]);
        const double unit = std::pow(10.0, std::floor(std::log10(TM)) - 2);  // three significant digits
        EXPECT_NEAR(std::round(TM / unit) * unit, row[1], 1e-9) << row[0];
        EXPECT_NEAR(MultipleFromAnnualMaximum(AnnualMaximumFromMultiple(row[0])), row[0], 1e-12);
    }
}

// Each year one copy of the same 60-minute storm whose wettest minute is
// minute 21 (its middle at 21.5 min): r_60 = 21.5/60 in every year.
TEST(PeakRatio, CopiesOfOneStormGiveItsPeaksPlace)
{
    TMadeRecord made(At(2001, 1, 1), At(2011, 1, 1));
    for (int y = 0; y < 10; ++y)
        for (int m = 0; m < 60; ++m)
            made.Rain(At(2001 + y, 7, 1 + y, 15) + m, m == 21 ? 4.0 : 0.5 + 0.01 * m);
    const std::vector<TYear> years = RecordYears(made.record, {});
    const std::vector<double> sums = RunningSums(made.record);
    const TPeakRatio r60 = PeakRatio(made.record, AnnualMaxima(sums, years, 60), 60);
    EXPECT_EQ(r60.years, 10u);
    EXPECT_DOUBLE_EQ(r60.mean, 21.5 / 60);
    EXPECT_NEAR(r60.deviation, 0, 1e-15);
    const TPeakRatio r30 = PeakRatio(made.record, AnnualMaxima(sums, years, 30), 30);
    EXPECT_DOUBLE_EQ(WeightedPeakRatio({r60, r30}), (60 * r60.mean + 30 * r30.mean) / 90);
}

}  // namespace
}  // namespace chicago::fit
