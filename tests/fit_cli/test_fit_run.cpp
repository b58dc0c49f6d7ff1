// chicago-storm-fit from its arguments: what it writes, and every bad table,
// series and option a usage error with nothing written.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "fit_cli/fit_run.h"
#include "tests/fit_cli/fit_program.h"
#include "tests/fit/fit_test_forms.h"

namespace chicago::fit {
namespace {

// The Suzhou 2025 formula's table as its report prints it (mm/min, 3
// decimals), rows of durations.
std::string SuzhouTable()
{
    const TOverallFormula suzhou = testing::Overall(17.969, 18.415, 1.24, 0.785);
    const TTable table = testing::TableOf([&](double t, double P) { return suzhou.Intensity(t, P); });
    std::string csv = "duration_min";
    for (const double P : table.periods)
        csv += ",P" + ShortNumber(P);
    csv += "\n";
    char cell[32];
    for (std::size_t d = 0; d < table.durations.size(); ++d) {
        csv += ShortNumber(table.durations[d]);
        for (std::size_t p = 0; p < table.periods.size(); ++p) {
            std::snprintf(cell, sizeof cell, ",%.3f", table.intensity[p][d]);
            csv += cell;
        }
        csv += "\n";
    }
    return csv;
}

TEST_F(FitProgram, WritesTheThreeFormsAndPrintsTheirPrecision)
{
    Write("suzhou.csv", SuzhouTable());
    const TRun run = Run({"suzhou.csv", "--unit", "mm/min", "--bands", "2-10,10-100", "--out", "suzhou.toml",
                          "--city", "苏州市", "--authority", "苏州市气象局", "--year", "2025"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string toml = Read("suzhou.toml");
    EXPECT_NE(toml.find("[source]\ncity = \"苏州市\"\nauthority = \"苏州市气象局\"\n"), std::string::npos) << toml;
    EXPECT_NE(toml.find("year = 2025\n"), std::string::npos);
    EXPECT_NE(toml.find("[overall]"), std::string::npos);
    std::size_t singles = 0, bands = 0;
    for (std::size_t at = toml.find("[[single]]"); at != std::string::npos; at = toml.find("[[single]]", at + 1))
        ++singles;
    for (std::size_t at = toml.find("[[banded]]"); at != std::string::npos; at = toml.find("[[banded]]", at + 1))
        ++bands;
    EXPECT_EQ(singles, 8u);
    EXPECT_EQ(bands, 2u);
    EXPECT_NE(toml.find("P_min = 2\nP_max = 10\nlog = \"ln\"\nunit = \"mm/min\"\n"), std::string::npos);
    // The precision report, in the file's comments and on standard output.
    EXPECT_NE(run.out.find("  overall: mean absolute error 0.0003 mm/min"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": passes\n"), std::string::npos);
    EXPECT_NE(toml.find("#   overall: mean absolute error 0.0003 mm/min"), std::string::npos);
    // Without --out the file goes to standard output.
    const TRun toStdout = Run({"suzhou.csv", "--unit", "mm/min", "--bands", "2-10,10-100", "--city", "苏州市",
                               "--authority", "苏州市气象局", "--year", "2025"});
    ASSERT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, toml);
}

TEST_F(FitProgram, UnitsAndLayoutsGiveTheSameFit)
{
    // The same table as depths in rows of periods, as q, and as mm/min.
    const TOverallFormula suzhou = testing::Overall(17.969, 18.415, 1.24, 0.785);
    std::string depth = "P", q = "duration_min", intensity = "duration_min";
    for (const double t : testing::kDurations)
        depth += ",d" + ShortNumber(t);
    for (const double P : testing::kPeriods) {
        q += ",P" + ShortNumber(P);
        intensity += ",P" + ShortNumber(P);
    }
    char cell[40];
    for (const double P : testing::kPeriods) {
        depth += "\n" + ShortNumber(P);
        for (const double t : testing::kDurations) {
            std::snprintf(cell, sizeof cell, ",%.6f", suzhou.Intensity(t, P) * t);
            depth += cell;
        }
    }
    for (const double t : testing::kDurations) {
        q += "\n" + ShortNumber(t);
        intensity += "\n" + ShortNumber(t);
        for (const double P : testing::kPeriods) {
            std::snprintf(cell, sizeof cell, ",%.6f", suzhou.Intensity(t, P) * 167);
            q += cell;
            std::snprintf(cell, sizeof cell, ",%.8f", suzhou.Intensity(t, P));
            intensity += cell;
        }
    }
    Write("depth.csv", depth + "\r\n");
    Write("q.csv", q + "\n");
    Write("i.csv", intensity);
    // The overall form's A, b, c, n.
    const auto overall = [](const std::string& toml) {
        std::vector<double> values;
        std::size_t at = toml.find("[overall]");
        for (const char* key : {"\nA = ", "\nb = ", "\nc = ", "\nn = "}) {
            at = toml.find(key, at);
            values.push_back(at == std::string::npos ? 0 : std::stod(toml.substr(at + 5, 20)));
        }
        return values;
    };
    const TRun a = Run({"depth.csv", "--unit", "mm"}), b = Run({"q.csv", "--unit", "L/(s·ha)"}),
               c = Run({"i.csv", "--unit=mm/min"});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(c.status, 0) << c.err;
    // The values differ by their last printed digit at most.
    const std::vector<double> known{3000.823, 18.415, 1.24, 0.785};
    for (const TRun* run : {&a, &b, &c})
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(overall(run->out)[k], known[k], 2e-5 * known[k]) << k;
}

TEST_F(FitProgram, AnnualMaximaWriteTheirTableAndWarnUnderTwentyYears)
{
    std::string csv = "year,d5,d10,d30,d60,d120\n";
    for (int y = 0; y < 15; ++y) {
        const double s = 1 + 0.5 * std::sin(y * 1.7) + 0.02 * y;
        csv += std::to_string(2000 + y) + "," + ShortNumber(8 * s) + "," + ShortNumber(13 * s) + "," +
               ShortNumber(26 * s) + "," + ShortNumber(35 * s) + "," + ShortNumber(44 * s) + "\n";
    }
    Write("maxima.csv", csv);
    const TRun run = Run({"--annual-maxima", "maxima.csv", "--distribution", "gumbel", "--periods", "2,5,10,50",
                          "--table-out", "table.csv", "--out", "f.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "chicago-storm-fit: warning: maxima.csv holds 15 years of annual maxima; the guideline asks "
                       "for at least 20 (30 preferred)\n");
    const std::string table = Read("table.csv");
    EXPECT_EQ(table.substr(0, table.find('\n')), "duration_min,P2,P5,P10,P50");
    EXPECT_NE(run.out.find("15 years of annual maxima (2000–2014), gumbel by moments"), std::string::npos) << run.out;
    EXPECT_EQ(Files(), (std::set<std::string>{"maxima.csv", "table.csv", "f.toml"}));
}

// The main program refuses a formula file whose source is empty, so the fit
// writes none.
TEST_F(FitProgram, WithoutCityAndAuthorityIsAUsageError)
{
    Write("suzhou.csv", SuzhouTable());
    const TRun run = RunAsGiven({"suzhou.csv", "--unit", "mm/min", "--out", "f.toml"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("chicago-storm-fit: --city and --authority are required"), std::string::npos) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"suzhou.csv"}));
}

TEST_F(FitProgram, AFitThatFailsIsStatusOneAndWritesNothing)
{
    // Intensity rising with the duration.
    std::string csv = "P,d5,d10,d20,d40\n2,1,2,3,4\n5,2,3,4,5\n10,3,4,5,6\n";
    Write("rising.csv", csv);
    const TRun run = Run({"rising.csv", "--unit", "mm/min", "--out", "f.toml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("chicago-storm-fit: the single-return-period form at P = 2 "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), std::set<std::string>{"rising.csv"});
}

// The files of a run appear together or not at all: a target that cannot
// be replaced stops the run before any file of it is written.
TEST_F(FitProgram, AFileThatCannotBeWrittenLeavesEveryFileAsItWas)
{
    std::string csv = "year,d5,d10,d30,d60\n";
    for (int y = 0; y < 20; ++y)
        csv += std::to_string(1990 + y) + "," + std::to_string(6 + y % 5) + "," + std::to_string(10 + y % 7) + "," +
               std::to_string(20 + y % 4) + "," + std::to_string(30 + y % 6) + "\n";
    Write("maxima.csv", csv);
    Write("f.toml", "old");
    fs::permissions("f.toml", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const TRun run = Run({"--annual-maxima", "maxima.csv", "--table-out", "t.csv", "--out", "f.toml"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "chicago-storm-fit: --out 'f.toml': File access denied\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read("f.toml"), "old");
    EXPECT_EQ(Files(), (std::set<std::string>{"maxima.csv", "f.toml"}));
    fs::permissions("f.toml", fs::perms::owner_all);
}

struct TBadCase {
    const char* name;
    std::optional<std::string> table;  // written to in.csv
    std::vector<std::string> arguments;
    const char* message;  // found in standard error
};

std::string GoodRows()
{
    return "2,2.1,1.8,1.6,1.4\n5,2.8,2.4,2.1,1.9\n10,3.4,2.9,2.6,2.3\n";
}

class BadInput : public FitProgram, public ::testing::WithParamInterface<TBadCase> {};

TEST_P(BadInput, IsAUsageErrorWithNothingWritten)
{
    const TBadCase& c = GetParam();
    if (c.table)
        Write("in.csv", *c.table);
    // --out first: a case's own --out comes later and wins.
    std::vector<std::string> arguments{"--out", "f.toml"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const TRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try 'chicago-storm-fit --help'"), std::string::npos);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), c.table ? std::set<std::string>{"in.csv"} : std::set<std::string>{});
}

const std::string kGood = "P,d5,d10,d20,d40\n" + GoodRows();
const std::string kMaximaHeader = "year,d5,d10,d20,d40\n";
std::string Years(int count, int first = 1990)
{
    std::string rows;
    for (int y = 0; y < count; ++y)
        rows += std::to_string(first + y) + "," + std::to_string(5 + y % 3) + ",8,11,14\n";
    return rows;
}
const std::string kMaxima = kMaximaHeader + Years(12);
const std::vector<std::string> kMm{"in.csv", "--unit", "mm/min"};
const std::vector<std::string> kAm{"--annual-maxima", "in.csv"};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        TBadCase{"HeaderNeitherLayout", "t,d5,d10\n", kMm,
                 "in.csv: row 1, column 1: the header begins with 't': a table begins with P"},
        TBadCase{"DurationHeaderNotANumber", "P,d5,dten,d20,d40\n", kMm,
                 "in.csv: row 1, column 3 (dten): a duration header is d and its number"},
        TBadCase{"DurationsNotIncreasing", "P,d5,d20,d10,d40\n", kMm,
                 "in.csv: row 1, column 4 (d10): the durations must increase: 10 after 20"},
        TBadCase{"PeriodHeaderNotPositive", "duration_min,P2,P0\n", kMm,
                 "in.csv: row 1, column 3 (P0): the return period must be positive"},
        TBadCase{"ValueNotANumber", "P,d5,d10,d20,d40\n2,2.1,1.8,1.6,1.4\n5,2.8,x,2.1,1.9\n", kMm,
                 "in.csv: row 3, column 3 (d10): 'x' is not a number"},
        TBadCase{"ValueZero", "P,d5,d10,d20,d40\n2,2.1,1.8,0,1.4\n", kMm,
                 "in.csv: row 2, column 4 (d20): '0' is not positive"},
        TBadCase{"ValueNegative", "duration_min,P2,P5,P10\n5,1,2,-3\n", kMm,
                 "in.csv: row 2, column 4 (P10): '-3' is not positive"},
        TBadCase{"PeriodsNotIncreasing", "P,d5,d10,d20,d40\n5,2.8,2.4,2.1,1.9\n2,2.1,1.8,1.6,1.4\n", kMm,
                 "in.csv: row 3, column 1 (P): the return periods must increase: 2 after 5"},
        TBadCase{"DurationsOfRowsNotIncreasing", "duration_min,P2,P5,P10\n10,3,4,5\n10,2,3,4\n", kMm,
                 "in.csv: row 3, column 1 (duration_min): the durations must increase: 10 after 10"},
        TBadCase{"RowTooShort", "P,d5,d10,d20,d40\n2,2.1,1.8,1.6\n", kMm,
                 "in.csv: row 2: the row has 4 cells, the header 5"},
        TBadCase{"EmptyRow", "P,d5,d10,d20,d40\n2,2.1,1.8,1.6,1.4\n\n5,2.8,2.4,2.1,1.9\n", kMm,
                 "in.csv: row 3: the row is empty"},
        TBadCase{"Infinite", "P,d5,d10,d20,d40\n2,2.1,1e999,1.6,1.4\n", kMm,
                 "in.csv: row 2, column 3 (d10): '1e999' is not a number"},
        TBadCase{"TooFewDurations", "P,d5,d10,d20\n2,2,1.8,1.6\n5,2.8,2.4,2.1\n10,3,2.9,2.6\n", kMm,
                 "in.csv: the table has 3 durations and 3 return periods; a fit needs at least 4 durations"},
        TBadCase{"TooFewPeriods", "P,d5,d10,d20,d40\n2,2.1,1.8,1.6,1.4\n5,2.8,2.4,2.1,1.9\n", kMm,
                 "a fit needs at least 4 durations and 3 return periods"},
        TBadCase{"NoUnit", "", {"in.csv"}, "--unit is missing"},
        TBadCase{"UnknownUnit", "", {"in.csv", "--unit", "mm/h"}, "--unit 'mm/h': the unit is mm, mm/min or L/(s·ha)"},
        TBadCase{"BandsOverlap", "", {"in.csv", "--unit", "mm", "--bands", "1-10,5-100"}, "bands may not overlap"},
        TBadCase{"BandsLeaveAGap", "", {"in.csv", "--unit", "mm", "--bands", "1-5,10-100"}, "bands may leave no gap"},
        TBadCase{"BandBackwards", "", {"in.csv", "--unit", "mm", "--bands", "10-1"}, "needs 0 < P_min < P_max"},
        TBadCase{"PeriodInNoBand", kGood, {"in.csv", "--unit", "mm", "--bands", "1-5"},
                 "the table's return period P = 10 is in no band"},
        TBadCase{"BandOfTwoPeriods", kGood, {"in.csv", "--unit", "mm", "--bands", "1-10,10-20"},
                 "the band 1-10 holds 2 of the table's return periods"},
        TBadCase{"NoSuchTable", std::nullopt, {"missing.csv", "--unit", "mm"}, "'missing.csv': no such file"},
        TBadCase{"OutputFolderMissing", kGood, {"in.csv", "--unit", "mm", "--out", "no/f.toml"},
                 "--out 'no/f.toml': its folder"},
        TBadCase{"TableOutWithoutMaxima", kGood, {"in.csv", "--unit", "mm", "--table-out", "t.csv"},
                 "--table-out goes with --annual-maxima"},
        TBadCase{"OutputIsTheTable", kGood, {"in.csv", "--unit", "mm", "--out", "./in.csv"},
                 "--out './in.csv' is the same file as 'in.csv'"},
        TBadCase{"OutputIsAFolder", kGood, {"in.csv", "--unit", "mm", "--out", "."}, "--out '.' is a folder"},
        TBadCase{"UnknownOption", "", {"in.csv", "--unit", "mm", "--bnads", "1-10"}, "unknown option '--bnads'"},
        TBadCase{"OptionWithoutValue", "", {"in.csv", "--unit", "--bands"}, "--unit needs a value, not the option '--bands'"},
        TBadCase{"TwoTables", "", {"in.csv", "other.csv", "--unit", "mm"}, "one table at a time"},
        TBadCase{"MaximaTooFewYears", kMaximaHeader + Years(9), kAm,
                 "in.csv: 9 years of annual maxima; the frequency analysis needs at least 10"},
        TBadCase{"MaximaYearsNotIncreasing", kMaximaHeader + Years(6) + Years(6), kAm,
                 "in.csv: row 8, column 1 (year): the years must increase: 1990 after 1995"},
        TBadCase{"MaximaYearNotWhole", kMaximaHeader + "1990.5,5,8,11,14\n", kAm,
                 "in.csv: row 2, column 1 (year): '1990.5' is not a year"},
        TBadCase{"MaximaDepthNotPositive", kMaximaHeader + "1990,5,8,-1,14\n", kAm,
                 "in.csv: row 2, column 4 (d20): '-1' is not positive"},
        TBadCase{"MaximaHeader", "P,d5,d10\n", kAm, "in.csv: row 1, column 1: the header begins with 'P'"},
        TBadCase{"MaximaWithAnotherUnit", kMaxima, {"--annual-maxima", "in.csv", "--unit", "mm/min"},
                 "--annual-maxima reads depths in mm"},
        TBadCase{"PeriodOfOneYear", kMaxima, {"--annual-maxima", "in.csv", "--periods", "1,2,5"},
                 "a return period of annual maxima is above 1 year, not 1"},
        TBadCase{"PeriodsNotIncreasingOption", kMaxima, {"--annual-maxima", "in.csv", "--periods", "2,10,5"},
                 "the return periods must increase: 5 after 10"},
        TBadCase{"UnknownDistribution", kMaxima, {"--annual-maxima", "in.csv", "--distribution", "weibull"},
                 "the distribution is pearson3, gumbel or exponential"},
        TBadCase{"DistributionWithoutMaxima", kGood, {"in.csv", "--unit", "mm", "--distribution", "gumbel"},
                 "--distribution goes with --annual-maxima"},
        TBadCase{"NoAuthority", kGood, {"in.csv", "--unit", "mm", "--city", "苏州市"},
                 "--city and --authority are required: the formula file's [source] names who published the table"},
        TBadCase{"BlankCity", kGood, {"in.csv", "--unit", "mm", "--city", " ", "--authority", "苏州市气象局"},
                 "--city and --authority are required"},
        TBadCase{"MaximaTableOutIsTheInput", kMaxima, {"--annual-maxima", "in.csv", "--table-out", "in.csv"},
                 "--table-out 'in.csv' is the same file as 'in.csv'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chicago::fit
