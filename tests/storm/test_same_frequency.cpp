#include "storm/same_frequency.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "storm/idf_table.h"

namespace chicago {
namespace {

TStormParameters Read(const char* A, const char* b, const char* c, const char* n, const char* P, const char* T,
                      const char* r)
{
    return ReadStormParameters(TStormTexts{A, b, c, n, P, T, r}, nullptr, ".");
}

TStormTemplate Minutes(std::vector<double> mm)
{
    TStormTemplate t;
    t.name = "typical.csv";
    t.spacing = 1;
    t.minutes = std::move(mm);
    return t;
}

double Ulps(double x, double y)
{
    const double m = std::fmax(std::fabs(x), std::fabs(y));
    return std::fabs(x - y) / (std::nextafter(m, INFINITY) - m);
}

// D(d) = d/(d + 5)^0.5 (a = 1, b = 5, n = 0.5): a 15-minute design storm at
// the durations 5, 10, 15.
const TStormParameters kHandStorm = Read("167", "5", "0", "0.5", "10", "15", "0.4");

long double HandDepth(long double d) { return d / std::sqrt(d + 5); }

// A 20-minute storm by hand, worked out on paper: the wettest 5 minutes are
// 6..10 (6.4 mm; 5..9 hold 6.2, 7..11 hold 6.35); of the 10-minute windows
// around them 4..13 holds most (10.8 mm, against 10.65 and 10.75 beside it),
// its ring 4, 5, 11, 12, 13 holding 4.4 mm; of the 15-minute ones 2..16
// (14.2 mm), its ring 2, 3, 14, 15, 16 holding 3.4 mm. So the design storm is
// the template's minutes 2..16 with
//   the core  x*D(5)/6.4,  ring 2  x*(D(10) - D(5))/4.4,
//   ring 3    x*(D(15) - D(10))/3.4.
// The factors fall outward (0.247, 0.227, 0.227), so every minute of a ring
// is above every minute outside it, and the nested windows are also the
// wettest: the check finds a ratio of 1 at 5, 10 and 15 minutes.
TEST(SameFrequency, HandMadeTemplate)
{
    const std::vector<double> x = {0.1, 0.3,  0.65, 0.7,  0.8,  0.9,  1.0,  1.4, 1.6, 1.3,
                                   1.1, 0.95, 0.9,  0.85, 0.75, 0.7,  0.6,  0.4, 0.2, 0.1};
    const TSameFrequencyStorm storm = BuildSameFrequencyStorm(kHandStorm, Minutes(x));

    EXPECT_EQ(storm.templateStart, 2);
    ASSERT_EQ(storm.windows.size(), 3u);
    EXPECT_EQ(storm.windows[0].duration, 5);
    EXPECT_EQ(storm.windows[0].start, 4);
    EXPECT_EQ(storm.windows[1].duration, 10);
    EXPECT_EQ(storm.windows[1].start, 2);
    EXPECT_EQ(storm.windows[2].duration, 15);
    EXPECT_EQ(storm.windows[2].start, 0);

    const auto D = HandDepth;
    const long double core = D(5) / 6.4L, ring2 = (D(10) - D(5)) / 4.4L, ring3 = (D(15) - D(10)) / 3.4L;
    const long double factor[15] = {ring3, ring3, ring2, ring2, core,  core,  core, core,
                                    core,  ring2, ring2, ring2, ring3, ring3, ring3};
    ASSERT_EQ(storm.minutes.size(), 15u);
    for (int m = 0; m < 15; ++m)
        EXPECT_LE(Ulps(storm.minutes[m], static_cast<double>(x[m + 2] * factor[m])), 4) << "minute " << m;

    const std::vector<TIdfRow> table = BuildIdfTable(kHandStorm, storm.minutes, 1, 1);
    for (const TIdfRow& row : table) {
        if (row.duration % 5 != 0)
            continue;
        SCOPED_TRACE(row.duration);
        EXPECT_NEAR(row.windowDepth, static_cast<double>(D(row.duration)), 1e-15);
        EXPECT_NEAR(row.ratio, 1, 1e-12);
        EXPECT_EQ(row.windowStart, storm.windows[row.duration / 5 - 1].start);
    }
}

// A template whose rings are drier than the formula's increments has them
// scaled up more than its core: the nested windows still hold D(d), but a
// window beside them holds more, and the check shows it.
TEST(SameFrequency, RingsScaledAboveTheCoreShowInTheCheck)
{
    const std::vector<double> x = {0,   0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 2.0, 3.0, 2.5,
                                   1.5, 1.0, 0.6, 0.4, 0.3, 0.2, 0.2, 0.1, 0.1, 0};
    const TSameFrequencyStorm storm = BuildSameFrequencyStorm(kHandStorm, Minutes(x));
    for (const TSameFrequencyWindow& w : storm.windows) {
        long double held = 0;
        for (std::int64_t m = w.start; m < w.start + w.duration; ++m)
            held += storm.minutes[m];
        EXPECT_NEAR(static_cast<double>(held), static_cast<double>(HandDepth(w.duration)), 1e-15) << w.duration;
    }
    const std::vector<TIdfRow> table = BuildIdfTable(kHandStorm, storm.minutes, 1, 1);
    ASSERT_EQ(table[1].duration, 5);
    EXPECT_GT(table[1].ratio, 1.07);
    EXPECT_NE(table[1].windowStart, storm.windows[0].start);
}

TEST(SameFrequency, WindowsOfTheLongDurationReports)
{
    EXPECT_EQ(SameFrequencyDurations(1440),
              (std::vector<std::int64_t>{5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 540, 720, 900, 1080,
                                         1260, 1440}));
    EXPECT_EQ(SameFrequencyDurations(100), (std::vector<std::int64_t>{5, 10, 15, 20, 30, 45, 60, 90, 100}));
    EXPECT_EQ(SameFrequencyDurations(3), (std::vector<std::int64_t>{3}));
}

// A one-peaked day of rain: every default window, up to 1440 minutes, holds
// the formula's depth.
TEST(SameFrequency, DayLongStormHoldsTheFormulaAtEveryWindow)
{
    std::vector<double> x(1500);
    for (std::size_t m = 0; m < x.size(); ++m)
        x[m] = 0.01 + 2 / (1 + std::pow((static_cast<double>(m) - 1000) / 30, 2));
    const TStormParameters p = Read("3000.823", "18.415", "1.24", "0.785", "5", "1440", "0.77");
    const TSameFrequencyStorm storm = BuildSameFrequencyStorm(p, Minutes(x));
    ASSERT_EQ(storm.minutes.size(), 1440u);
    for (const TSameFrequencyWindow& w : storm.windows) {
        SCOPED_TRACE(w.duration);
        long double held = 0;
        for (std::int64_t m = w.start; m < w.start + w.duration; ++m)
            held += storm.minutes[m];
        const long double d = w.duration;
        const long double expected = p.IntensityCoefficient * d / std::pow(d + 18.415L, 0.785L);
        EXPECT_LE(std::fabs(held - expected) / expected, 1e-12L);
    }
}

TEST(SameFrequency, TemplatesThatCannotBeScaled)
{
    const TStormParameters& p = kHandStorm;
    struct Case {
        const char* what;
        std::vector<double> x;
        const char* message;
    };
    const Case cases[] = {
        {"shorter than T", std::vector<double>(14, 1.0),
         "typical.csv: the template lasts 14 minutes, shorter than the storm's 15"},
        {"a dry ring", {0, 0, 0, 0, 0, 0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "typical.csv: no rain between the 5- and 10-minute windows (minutes 1 to 5)"},
        {"no rain at all", std::vector<double>(20, 0.0), "typical.csv: no rain in the wettest 5 minutes of the template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BuildSameFrequencyStorm(p, Minutes(c.x));
            ADD_FAILURE() << "no error";
        } catch (const EException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(SameFrequency, BlocksSumTheMinutes)
{
    const std::vector<double> minutes = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    const TBlockSeries blocks = SumIntoBlocks(minutes, 3);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], static_cast<double>(static_cast<long double>(minutes[0]) + minutes[1] + minutes[2]));
    EXPECT_EQ(blocks[1], static_cast<double>(static_cast<long double>(minutes[3]) + minutes[4] + minutes[5]));
    EXPECT_THROW(SumIntoBlocks(minutes, 4), ERangeError);
}

}  // namespace
}  // namespace chicago
