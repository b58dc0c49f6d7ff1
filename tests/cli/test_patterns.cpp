// The long-storm patterns through the command line's exports: nested blocks
// of one frequency and the same-frequency storm of a template, read back as
// SWMM and the check against the formula read them.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/in_process_cli.h"
#include "tests/support/export_text.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

using chicago::testing::CrLfLines;
using chicago::testing::ReadAll;
using chicago::testing::ReadNumber;
using chicago::testing::Split;

// Suzhou's formula, 5 years, the 1440-minute storm.
const std::vector<std::string> kSuzhou{"3000.823", "18.415", "1.24", "0.785", "5", "1440", "0.77"};

long double SuzhouDepth(long double d, long double P = 5)
{
    const long double a = 3000.823L * (1 + 1.24L * std::log10(P)) / 167;
    return a * d / std::pow(d + 18.415L, 0.785L);
}

std::vector<std::string> With(std::vector<std::string> options, const std::vector<std::string>& texts)
{
    options.insert(options.end(), texts.begin(), texts.end());
    return options;
}

class Patterns : public chicago::testing::InProcessCli {
protected:
    // A template of the day: the nested 1-minute blocks of the 2-year storm,
    // as the block CSV of the program gives them, turned into minute,depth_mm.
    std::string WriteTwoYearTemplate()
    {
        std::vector<std::string> texts = kSuzhou;
        texts[4] = "2";
        EXPECT_EQ(Run(With({"--dir", dir.string(), "--pattern", "nested", "--csv", Path("p2.csv")}, texts)), 0) << err_;
        std::ofstream out(Path("typical.csv"), std::ios::binary);
        out << "minute,depth_mm\n";
        const std::vector<std::string> lines = CrLfLines(ReadAll(Path("p2.csv")));
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const std::vector<std::string> f = Split(lines[k], ',');
            out << f[0] << ',' << f[4] << '\n';
        }
        return Path("typical.csv");
    }

    // The values and the gage interval of a SWMM file; its total in mm.
    long double SwmmTotal(const std::string& path, const std::string& interval, const std::string& series)
    {
        long double total = 0;
        bool gage = false;
        const int minutes = std::stoi(interval.substr(0, interval.find(':'))) * 60 +
                            std::stoi(interval.substr(interval.find(':') + 1));
        for (const std::string& line : CrLfLines(ReadAll(path))) {
            if (line[0] == ';') {
                gage = gage || line == "; rain gage: RG1 INTENSITY " + interval + " 1.0 TIMESERIES " + series;
                continue;
            }
            total += ReadNumber(line.substr(line.find(' ') + 1)) * minutes / 60.0L;
        }
        EXPECT_TRUE(gage) << "no gage line of interval " << interval;
        return total;
    }
};

// SWMM holds each value for the gage's interval: the storm it reads holds the
// formula's D(T), in the file's own total line too.
TEST_F(Patterns, SwmmExportsHoldTheFormulaDepth)
{
    const std::string typical = WriteTwoYearTemplate();
    struct Case {
        std::vector<std::string> options;
        const char* interval;
        const char* firstLine;
    };
    const Case cases[] = {
        {{"--pattern", "nested", "--step", "5"}, "0:05",
         "; nested-block design storm of one frequency: rain intensity in mm/h, one value a 5-minute block from 0:00"},
        {{"--pattern", "nested", "--step", "60"}, "1:00",
         "; nested-block design storm of one frequency: rain intensity in mm/h, one value a 60-minute block from 0:00"},
        {{"--pattern", "same-frequency", "--template", typical}, "0:01",
         "; same-frequency design storm from a template: rain intensity in mm/h, one value a 1-minute block from 0:00"},
        {{"--pattern", "same-frequency", "--template", typical, "--step", "10"}, "0:10",
         "; same-frequency design storm from a template: rain intensity in mm/h, one value a 10-minute block from 0:00"},
    };
    const long double expected = SuzhouDepth(1440);
    ASSERT_EQ(Run(With({"--dir", dir.string()}, kSuzhou)), 0) << err_;
    const std::string chicagoData = ReadAll(Path("raindata.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1] + " " + c.options.back());
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--dir", dir.string(), "--swmm", Path("s.dat")});
        ASSERT_EQ(Run(With(options, kSuzhou)), 0) << err_;
        // The data file and the summary stay the Chicago storm's.
        EXPECT_EQ(out_, "重现期5年，降雨历时1440分钟，累计雨量为158.7665毫米.\n");
        EXPECT_TRUE(ReadAll(Path("raindata.txt")) == chicagoData);
        const std::string text = ReadAll(Path("s.dat"));
        EXPECT_EQ(CrLfLines(text)[0], c.firstLine);
        EXPECT_NE(text.find("; total depth = 158.6060 mm\r\n"), std::string::npos);
        // Each pattern's series has its own name, not the Chicago storm's.
        const std::string series = c.options[1] == "nested" ? "NestedStorm" : "SameFrequencyStorm";
        EXPECT_LE(std::fabs(SwmmTotal(Path("s.dat"), c.interval, series) - expected) / expected, 1e-12L);
    }
}

// The check against the formula: a nested storm's windows of every multiple
// of the step hold D(d) (a ratio of 1 to 12 digits), for any r; a
// same-frequency storm's at each of its window durations, which the table
// lists beside the standard ones.
TEST_F(Patterns, IdfTableShowsOneWhereThePatternHoldsTheFormula)
{
    const std::string typical = WriteTwoYearTemplate();
    struct Case {
        std::vector<std::string> options;
        const char* r;
        std::vector<long long> exact;  // durations of ratio 1
    };
    // The template is the formula's own shape, so the 1-minute step row is exact too.
    const std::vector<long long> sameFrequency{1, 5,   10,  15,  20,  30,  45,  60,   90,   120, 150,
                                               180, 240, 360, 540, 720, 900, 1080, 1260, 1440};
    const Case cases[] = {
        {{"--pattern", "nested", "--step", "5"}, "0.77", {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 720, 1440}},
        {{"--pattern", "nested", "--step", "60"}, "0.3", {60, 120, 180, 240, 360, 720, 1440}},
        {{"--pattern", "nested", "--step", "1"}, "0", {1, 5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 720, 1440}},
        {{"--pattern", "nested", "--step", "5"}, "1", {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 720, 1440}},
        {{"--pattern", "same-frequency", "--template", typical}, "0.77", sameFrequency},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1] + " " + c.options.back() + " r = " + c.r);
        std::vector<std::string> texts = kSuzhou;
        texts[6] = c.r;
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--dir", dir.string(), "--idf-table", Path("idf.csv")});
        ASSERT_EQ(Run(With(options, texts)), 0) << err_;
        const std::vector<std::string> lines = CrLfLines(ReadAll(Path("idf.csv")));
        std::vector<long long> exact;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const std::vector<std::string> f = Split(lines[k], ',');
            const long long d = std::stoll(f[0]);
            const double ratio = ReadNumber(f[4]);
            EXPECT_LE(ratio, 1 + 1e-12) << "duration " << d;
            char twelve[32];
            std::snprintf(twelve, sizeof twelve, "%.12f", ratio);
            if (std::string(twelve) == "1.000000000000")
                exact.push_back(d);
        }
        EXPECT_EQ(exact, c.exact);
    }
}

// A template shaped like the formula itself, the 2-year nested storm, is
// scaled ring by ring by one factor, (1 + c lg 5)/(1 + c lg 2): the
// same-frequency storm of 5 years is the nested storm of 5 years.
TEST_F(Patterns, TemplateOfTheFormulasOwnShapeGivesTheNestedStorm)
{
    const std::string typical = WriteTwoYearTemplate();
    ASSERT_EQ(Run(With({"--dir", dir.string(), "--pattern", "nested", "--csv", Path("n.csv")}, kSuzhou)), 0) << err_;
    ASSERT_EQ(Run(With({"--dir", dir.string(), "--pattern", "same-frequency", "--template", typical, "--csv",
                        Path("s.csv")},
                       kSuzhou)),
              0)
        << err_;
    const std::vector<std::string> nested = CrLfLines(ReadAll(Path("n.csv")));
    const std::vector<std::string> same = CrLfLines(ReadAll(Path("s.csv")));
    ASSERT_EQ(nested.size(), 1441u);
    ASSERT_EQ(same.size(), nested.size());
    EXPECT_EQ(same[0], nested[0]);
    for (std::size_t k = 1; k < nested.size(); ++k) {
        const double a = ReadNumber(Split(nested[k], ',')[4]), b = ReadNumber(Split(same[k], ',')[4]);
        ASSERT_NEAR(b, a, a * 1e-12) << "minute " << k - 1;
    }
}

// --scale and --start reach the patterns as any blocks.
TEST_F(Patterns, ScaleAndStartShapeThePatternsBlocks)
{
    ASSERT_EQ(Run(With({"--dir", dir.string(), "--pattern", "nested", "--step", "60", "--csv", Path("plain.csv")},
                       kSuzhou)),
              0);
    ASSERT_EQ(Run(With({"--dir", dir.string(), "--pattern", "nested", "--step", "60", "--scale", "1.2", "--start",
                        "2026-07-01 00:00", "--csv", Path("scaled.csv")},
                       kSuzhou)),
              0);
    const std::vector<std::string> plain = CrLfLines(ReadAll(Path("plain.csv")));
    const std::vector<std::string> scaled = CrLfLines(ReadAll(Path("scaled.csv")));
    ASSERT_EQ(plain.size(), 25u);
    ASSERT_EQ(scaled.size(), 25u);
    EXPECT_EQ(scaled[0], "time," + plain[0]);
    // The peak block holds D(60), at 18:00 (r*T = 1108.8 lies in 1080..1140).
    EXPECT_EQ(Split(scaled[19], ',')[0], "2026-07-01T18:00");
    EXPECT_NEAR(ReadNumber(Split(plain[19], ',')[4]), static_cast<double>(SuzhouDepth(60)), 1e-12);
    for (std::size_t k = 1; k < plain.size(); ++k)
        EXPECT_NEAR(ReadNumber(Split(scaled[k], ',')[5]), 1.2 * ReadNumber(Split(plain[k], ',')[4]), 1e-12) << k;
}

}  // namespace
}  // namespace chicago
