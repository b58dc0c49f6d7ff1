// chicago-storm-fit --records: the whole run's files, and every bad record
// and record option a usage error with nothing written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "fit/records.h"
#include "tests/fit/made_record.h"
#include "tests/fit_cli/fit_program.h"

namespace chicago::fit {
namespace {

const std::vector<std::string> kRecordRun{"--records", "r.csv", "--durations", "10,20,30,60,90,120,180",
                                          "--r-durations", "180"};

TEST_F(FitProgram, ARecordGivesTheFormulaFileWithItsPeakRatioTheSamplesAndTheTable)
{
    Write("r.csv", testing::MadeRecord());
    std::vector<std::string> arguments = kRecordRun;
    for (const char* a : {"--out", "f.toml", "--samples", "s.csv", "--table-out", "t.csv", "--city", "X", "--authority", "Y"})
        arguments.push_back(a);
    const TRun run = Run(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"r.csv", "f.toml", "s.csv", "t.csv"}));
    // The storm's peak is in its seventh row: r_180 = 6.5/18.
    const std::string toml = Read("f.toml");
    EXPECT_NE(toml.find("r = 0.3611"), std::string::npos) << toml;
    EXPECT_NE(toml.find("duration_min = [180]\nyears = [12]\nr_t = [0.3611]\nspread = [0.0000]"), std::string::npos);
    EXPECT_NE(run.out.find("12 of 12 years used."), std::string::npos) << run.out;
    // Each duration's 12 annual maxima and its 24 annual-multiple samples
    // (the two storms a year, fewer than 4N), a line each.
    const std::string samples = Read("s.csv");
    EXPECT_EQ(samples.rfind("series,duration_min,rank,year,start,depth_mm\n", 0), 0u);
    std::size_t lines = 0;
    for (const char c : samples)
        lines += c == '\n';
    EXPECT_EQ(lines, 1 + 7 * 12 + 7 * 24);
    EXPECT_NE(samples.find("annual-multiple,180,"), std::string::npos);
    EXPECT_EQ(Read("t.csv").rfind("duration_min,P2,P3,P5,P10,P20,P30,P50,P100\n10,", 0), 0u);
    EXPECT_NE(run.err.find("warning: --records 'r.csv': 12 years used"), std::string::npos) << run.err;
}

// A file the system cannot read (the process's own memory, which reads
// fail with EIO) is an I/O error, status 1, naming the record.
TEST_F(FitProgram, ARecordTheSystemCannotReadIsAnIoErrorWithNothingWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /proc/self/mem (the Linux build tests it)";
#endif
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc/self/mem here";
    const TRun run = Run({"--records", "/proc/self/mem", "--out", "f.toml", "--samples", "s.csv"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "chicago-storm-fit: --records '/proc/self/mem': I/O error 5\n");
    EXPECT_TRUE(Files().empty());
}

struct TRecordCase {
    const char* name;
    std::string record;  // written to r.csv
    std::vector<std::string> arguments;
    const char* message;  // found in standard error
};

class BadRecord : public FitProgram, public ::testing::WithParamInterface<TRecordCase> {};

TEST_P(BadRecord, IsAUsageErrorWithNothingWritten)
{
    const TRecordCase& c = GetParam();
    Write("r.csv", c.record);
    std::vector<std::string> arguments{"--out", "f.toml", "--samples", "s.csv", "--table-out", "t.csv"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const TRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{"r.csv"});
}

const std::string kHead = "time,depth_mm\n2001-01-01 00:00,0\n2001-01-01 00:30,0\n";
const std::vector<std::string> kR{"--records", "r.csv", "--durations", "30,60,90,120"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& more)
{
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecord,
    ::testing::Values(
        TRecordCase{"TimeRepeats", kHead + "2001-01-01 00:30,1\n", kR,
                    "--records 'r.csv', line 4: the time '2001-01-01 00:30' repeats the line before"},
        TRecordCase{"TimeGoesBack", kHead + "2001-01-01 00:10,1\n", kR,
                    "--records 'r.csv', line 4: the time '2001-01-01 00:10' goes back from 2001-01-01 00:30"},
        TRecordCase{"NegativeDepth", kHead + "2001-01-01 01:00,-1\n", kR,
                    "--records 'r.csv', line 4: the depth '-1' is negative"},
        TRecordCase{"DepthNotANumber", kHead + "2001-01-01 01:00,1.5x\n", kR,
                    "--records 'r.csv', line 4: the depth '1.5x' is not a number"},
        TRecordCase{"StepChanges", kHead + "2001-01-01 00:40,1\n", kR,
                    "--records 'r.csv', line 4: the step changes from 30 min to 10 min"},
        TRecordCase{"NoRows", "time,depth_mm\n", kR, "--records 'r.csv' holds no rows of data"},
        TRecordCase{"EmptyFile", "", kR, "--records 'r.csv' holds no rows of data"},
        TRecordCase{"Missing", "", {"--records", "none.csv"}, "--records 'none.csv': no such file"},
        TRecordCase{"TooFewYears", testing::MadeRecord(9), kR,
                    "--records 'r.csv': 9 of its 9 years are used; the frequency analysis needs at least 10"},
        TRecordCase{"DurationNotAMultipleOfTheStep", testing::MadeRecord(), With(kR, {"--durations", "30,45,60,90"}),
                    "--durations: 45 min is not a multiple of the record's step of 10 min"},
        TRecordCase{"RDurationNotAMultipleOfTheStep", testing::MadeRecord(), With(kR, {"--r-durations", "45"}),
                    "--r-durations: 45 min is not a multiple of the record's step of 10 min"},
        TRecordCase{"TooFewDurations", "", With(kR, {"--durations", "30,60,90"}),
                    "--durations '30,60,90': a fit needs at least 4 durations"},
        TRecordCase{"DurationsNotIncreasing", "", With(kR, {"--durations", "30,90,60,120"}),
                    "--durations '30,90,60,120': the durations must increase"},
        TRecordCase{"SeasonBackwards", "", With(kR, {"--season", "10-05"}),
                    "--season '10-05': a season is MM-MM, the first month not after the last"},
        TRecordCase{"OffsetWithoutSign", "", With(kR, {"--utc-offset", "08:00"}),
                    "--utc-offset '08:00': the offset is +HH:MM or -HH:MM"},
        TRecordCase{"UnknownSampling", "", With(kR, {"--sampling", "peaks"}),
                    "--sampling 'peaks': the sampling is annual-maxima or annual-multiple"},
        TRecordCase{"UnknownDistribution", "", With(kR, {"--distribution", "weibull"}),
                    "--distribution 'weibull': the distribution is pearson3, gumbel, exponential or gev"},
        TRecordCase{"LMomentsOfPearson", "", With(kR, {"--estimate", "l-moments"}),
                    "--estimate l-moments goes with --distribution gev, not pearson3"},
        TRecordCase{"MomentsOfGev", "", With(kR, {"--distribution", "gev", "--estimate", "moments"}),
                    "--estimate moments: the GEV is estimated by l-moments or least-squares"},
        TRecordCase{"MaxMissingAboveAll", "", With(kR, {"--max-missing", "120"}),
                    "--max-missing '120': a percentage from 0 to 100"},
        TRecordCase{"QUnit", "", With(kR, {"--unit", "L/(s·ha)"}),
                    "--unit: a record holds mm, mm/h or mm/min, not L/(s·ha)"},
        TRecordCase{"RecordAndTable", "", With(kR, {"in.csv"}),
                    "--records FILE takes the place of the table: give one or the other"},
        TRecordCase{"RecordAndAnnualMaxima", "", With(kR, {"--annual-maxima"}),
                    "--annual-maxima and --records: the maxima are made from the record"},
        TRecordCase{"SamplesIsTheRecord", "", With(kR, {"--samples", "r.csv"}),
                    "--samples 'r.csv' is the same file as 'r.csv'"},
        TRecordCase{"RecordOptionWithoutRecord", "", {"r.csv", "--unit", "mm", "--storm-gap", "60"},
                    "--samples goes with --records FILE"},
        TRecordCase{"GevWithoutRecord", "", {"--annual-maxima", "r.csv", "--distribution", "gev"},
                    "--distribution 'gev': the distribution is pearson3, gumbel or exponential"}),
    [](const ::testing::TestParamInfo<TRecordCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chicago::fit
