// The exports of a design storm: blocks of whole minutes, a scale factor, a
// start date and the check against the formula, read back as the models,
// spreadsheets and reviewers that take them read them.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_app.h"
#include "tests/cli/in_process_cli.h"
#include "tests/support/export_text.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using chicago::testing::CrLfLines;
using chicago::testing::ReadAll;
using chicago::testing::ReadNumber;
using chicago::testing::Split;

// The storm's cumulative depth H(t), evaluated here on its own: the
// formula's depth D(t) = a*t/(t + b)^n through logarithms, the two sides of
// the peak tp = r*T mapped onto it.
struct TReferenceStorm {
    long double A, b, c, n, P, T, r;

    long double a() const { return A * (1 + c * std::log10(P)) / 167; }
    long double D(long double t) const
    {
        return t <= 0 ? 0 : std::exp(std::log(a()) + std::log(t) - n * std::log(t + b));
    }
    long double H(long double t) const
    {
        const long double tp = r * T;
        if (r == 0)
            return D(t);
        if (t <= tp)
            return r * (D(T) - D((tp - t) / r));
        return r * D(T) + (1 - r) * D((t - tp) / (1 - r));
    }
};

std::vector<std::string> Texts(const TReferenceStorm& s)
{
    const auto text = [](long double v) {
        std::ostringstream out;
        out.precision(17);
        out << static_cast<double>(v);
        return out.str();
    };
    return {text(s.A), text(s.b), text(s.c), text(s.n), text(s.P), text(s.T), text(s.r)};
}

class DesignStorm : public chicago::testing::InProcessCli {};

struct TBlockCase {
    const char* name;
    TReferenceStorm storm;
    int step;
};

class BlockStorm : public DesignStorm, public ::testing::WithParamInterface<TBlockCase> {};

// Each block holds the rain H puts between its edges, and the blocks add up
// to the formula's depth over the whole storm.
TEST_P(BlockStorm, EachBlockHoldsTheFormulasRain)
{
    const TBlockCase& c = GetParam();
    std::vector<std::string> args{"--dir", dir.string(), "--csv", Path("s.csv"), "--step", std::to_string(c.step)};
    for (const std::string& t : Texts(c.storm))
        args.push_back(t);
    ASSERT_EQ(Run(args), 0) << err_;

    const std::vector<std::string> rows = CrLfLines(ReadAll(Path("s.csv")));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.storm.T) / c.step + 1);
    EXPECT_EQ(rows[0], "start_minute,end_minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm,cumulative_depth_mm");
    double sum = 0;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const std::vector<std::string> f = Split(rows[k], ',');
        ASSERT_EQ(f.size(), 6u) << rows[k];
        const long long start = (static_cast<long long>(k) - 1) * c.step;
        EXPECT_EQ(f[0], std::to_string(start));
        EXPECT_EQ(f[1], std::to_string(start + c.step));
        const double depth = ReadNumber(f[4]);
        const long double expected = c.storm.H(start + c.step) - c.storm.H(start);
        EXPECT_NEAR(depth, static_cast<double>(expected), 1e-12 * std::max(1.0L, expected)) << "block " << k;
        EXPECT_DOUBLE_EQ(ReadNumber(f[2]), depth / c.step);
        EXPECT_DOUBLE_EQ(ReadNumber(f[3]), depth / c.step * 60);
        sum += depth;
        EXPECT_DOUBLE_EQ(ReadNumber(f[5]), sum);
    }
    const double total = static_cast<double>(c.storm.D(c.storm.T));
    EXPECT_NEAR(ReadNumber(Split(rows.back(), ',')[5]), total, 4 * std::nextafter(total, 2 * total) - 4 * total);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockStorm,
                         ::testing::Values(TBlockCase{"ReadmeStorm", {1000, 10, 1, 0.5, 10, 120, 0.4}, 5},
                                           TBlockCase{"PeakInsideABlock", {1000, 10, 1, 0.65, 5, 120, 0.43}, 10},
                                           TBlockCase{"PeakAtTheStart", {1000, 10, 1, 0.5, 10, 120, 0}, 5},
                                           TBlockCase{"PeakAtTheEnd", {1000, 10, 1, 0.5, 10, 120, 1}, 5},
                                           TBlockCase{"OneBlock", {1000, 10, 1, 0.5, 10, 30, 0.4}, 30},
                                           TBlockCase{"OneMinuteBlocks", {2001, 8, 0.8, 0.7, 2, 60, 0.35}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// SWMM holds each value for one gage interval: the engine's total for a
// stepped, scaled, dated storm is the scaled formula depth to its two
// decimals, and every line carries its date.
TEST_F(DesignStorm, SwmmTakesTheScaledFormulaDepthFromADatedBlockStorm)
{
    const TReferenceStorm s{1000, 10, 1, 0.5, 10, 120, 0.4};
    std::vector<std::string> args{"--dir", dir.string(), "--swmm", Path("s.dat"), "--step", "10", "--scale", "1.2",
                                  "--start", "2024-02-28 23:40"};
    for (const std::string& t : Texts(s))
        args.push_back(t);
    ASSERT_EQ(Run(args), 0) << err_;

    const char* const dates[] = {"02/28/2024 23:40", "02/28/2024 23:50", "02/29/2024 00:00", "02/29/2024 00:10"};
    double engineTotal = 0;
    std::size_t data = 0;
    bool gage = false;
    for (const std::string& line : CrLfLines(ReadAll(Path("s.dat")))) {
        if (line[0] == ';') {
            gage = gage || line == "; rain gage: RG1 INTENSITY 0:10 1.0 TIMESERIES ChicagoStorm";
            continue;
        }
        const std::vector<std::string> f = Split(line, ' ');
        ASSERT_EQ(f.size(), 3u) << line;
        if (data < std::size(dates)) {
            EXPECT_EQ(f[0] + " " + f[1], dates[data]);
        }
        engineTotal += ReadNumber(f[2]) * 10 / 60;  // mm/h held for one 10-minute interval
        ++data;
    }
    EXPECT_TRUE(gage) << "the gage interval is the step";
    EXPECT_EQ(data, 12u);
    const double expected = static_cast<double>(1.2L * s.D(s.T));
    EXPECT_EQ(std::round(engineTotal * 100), std::round(expected * 100));
    // The summary and the data file stay the storm's own.
    EXPECT_NE(out_.find("累计雨量为126.7397毫米"), std::string::npos) << out_;
}

#ifndef _WIN32
// pandas reads the CSV with its times as dates, and its depths add up to
// the last cumulative depth.
TEST_F(DesignStorm, PandasReadsTheDatedCsv)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--csv", Path("s.csv"), "--step", "5", "--start", "2026-07-01 00:00",
                   "1000", "10", "1", "0.5", "10", "120", "0.4"}),
              0)
        << err_;
    const std::string script =
        "import sys\n"
        "try:\n"
        "    import pandas\n"
        "except ImportError:\n"
        "    sys.exit(77)\n"
        "d = pandas.read_csv(sys.argv[1], parse_dates=['time'])\n"
        "assert str(d['time'].dtype).startswith('datetime64'), d['time'].dtype\n"
        "assert str(d['time'].iloc[1]) == '2026-07-01 00:05:00', d['time'].iloc[1]\n"
        "assert abs(d['depth_mm'].sum() - d['cumulative_depth_mm'].iloc[-1]) < 1e-9\n"
        "print(len(d))\n";
    { std::ofstream(Path("check.py")) << script; }
    // Debian's own interpreter, where the set-up installs pandas.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " " + Path("check.py") + " " + Path("s.csv") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        said += buffer;
    const int status = pclose(pipe);
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 77 || WEXITSTATUS(status) == 127))
        GTEST_SKIP() << "python3 with pandas is not installed here";
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "24\n");
}
#endif

// The check against the formula: the point values overstate the short
// durations; a block storm holds the formula's depth wherever the block
// edges can meet the window that carries it, and never more.
TEST_F(DesignStorm, TheIdfTableComparesEveryDurationWithTheFormula)
{
    const TReferenceStorm s{1000, 10, 1, 0.5, 10, 120, 0.4};
    ASSERT_EQ(Run({"--dir", dir.string(), "--idf-table", Path("point.csv"), "1000", "10", "1", "0.5", "10", "120",
                   "0.4"}),
              0);
    std::vector<std::string> rows = CrLfLines(ReadAll(Path("point.csv")));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio");
    std::vector<std::string> first = Split(rows[1], ',');
    EXPECT_EQ(first[0], "1");
    EXPECT_NEAR(ReadNumber(first[1]), 3.6109, 5e-5);
    EXPECT_NEAR(ReadNumber(first[2]), 3.7872, 5e-5);
    EXPECT_EQ(first[3], "48");
    EXPECT_GT(ReadNumber(first[4]), 1.04);

    ASSERT_EQ(Run({"--dir", dir.string(), "--idf-table", Path("blocks.csv"), "--step", "5", "1000", "10", "1", "0.5",
                   "10", "120", "0.4"}),
              0);
    rows = CrLfLines(ReadAll(Path("blocks.csv")));
    const long long durations[] = {5, 10, 15, 20, 30, 45, 60, 90, 120};
    ASSERT_EQ(rows.size(), std::size(durations) + 1);
    int aligned = 0;
    for (std::size_t i = 0; i < std::size(durations); ++i) {
        const std::vector<std::string> f = Split(rows[i + 1], ',');
        const long long d = durations[i];
        EXPECT_EQ(f[0], std::to_string(d));
        EXPECT_NEAR(ReadNumber(f[1]), static_cast<double>(s.D(d)), 1e-12);
        const double ratio = ReadNumber(f[4]);
        EXPECT_LE(ratio, 1 + 1e-12) << "d = " << d;
        // The window that holds D(d) starts at r*(T - d) = 2*(120 - d)/5.
        const long long fifthsOfStart = 2 * (120 - d);
        if (fifthsOfStart % 25 == 0) {
            ++aligned;
            EXPECT_NEAR(ratio, 1, 1e-12) << "d = " << d;
            EXPECT_EQ(f[3], std::to_string(fifthsOfStart / 5));
        }
    }
    EXPECT_EQ(aligned, 3);  // d = 20, 45 and 120
}

// The check is made before the first data file: a storm of no rain has no
// ratio, and the run ends naming the table, with the data file untouched.
TEST_F(DesignStorm, ATableThatCannotBeMadeStopsTheRunBeforeTheDataFiles)
{
    { std::ofstream(Path("raindata.txt"), std::ios::binary) << "old\r\n"; }
    EXPECT_EQ(Run({"--dir", dir.string(), "--idf-table", Path("idf.csv"), "0", "1", "0", "1", "10", "10", "0.5"}), 1);
    EXPECT_EQ(err_, Path("idf.csv") + ": Invalid floating point operation.\n");
    EXPECT_EQ(ReadAll(Path("raindata.txt")), "old\r\n");
    EXPECT_FALSE(fs::exists(Path("idf.csv")));
}

TEST_F(DesignStorm, AScaleMultipliesTheExportsAlone)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--csv", Path("plain.csv"), "1000", "10", "1", "0,5", "10", "30", "0,4"}, ","),
              0);
    const std::string data = ReadAll(Path("raindata.txt"));
    const std::string summary = out_;
    ASSERT_EQ(Run({"--dir", dir.string(), "--csv", Path("scaled.csv"), "--scale", "1,5", "1000", "10", "1", "0,5",
                   "10", "30", "0,4"},
                  ","),
              0)
        << err_;
    EXPECT_EQ(ReadAll(Path("raindata.txt")), data) << "the data file is not scaled";
    EXPECT_EQ(out_, summary) << "nor is the summary";
    const std::vector<std::string> plain = CrLfLines(ReadAll(Path("plain.csv")));
    const std::vector<std::string> scaled = CrLfLines(ReadAll(Path("scaled.csv")));
    ASSERT_EQ(plain.size(), scaled.size());
    for (std::size_t k = 1; k < plain.size(); ++k)
        EXPECT_EQ(ReadNumber(Split(scaled[k], ',')[1]),
                  static_cast<double>(1.5L * ReadNumber(Split(plain[k], ',')[1])));
}

// Options that cannot shape this storm are usage errors, found before
// anything is written.
TEST_F(DesignStorm, BadStepsScalesAndStartsAreUsageErrors)
{
    const struct {
        std::vector<std::string> options;
        const char* problem;
    } cases[] = {
        {{"--step", "7"}, "not a whole number of 7-minute steps"},
        {{"--step", "0"}, "--step"},
        {{"--step", "2.5"}, "--step"},
        {{"--step", "-5"}, "--step"},
        {{"--step", "five"}, "'five' is not a valid floating point value"},
        {{"--step", "240"}, "not a whole number of 240-minute steps"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "-1"}, "--scale"},
        {{"--scale", "1,2"}, "'1,2' is not a valid floating point value"},
        {{"--start", "2026-02-29 00:00"}, "--start"},
        {{"--start", "2026-07-01"}, "--start"},
        {{"--start", "2026-07-01 24:00"}, "--start"},
        {{"--start", "9999-12-31 23:00"}, "ends after the year 9999"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--dir", dir.string(), "--csv", Path("s.csv")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"1000", "10", "1", "0.5", "10", "120", "0.4"});
        EXPECT_EQ(Run(args), 2) << c.options[1];
        EXPECT_EQ(err_.rfind("chicago-storm-cli: ", 0), 0u) << err_;
        EXPECT_NE(err_.substr(0, err_.find('\n')).find(c.problem), std::string::npos) << err_;
        EXPECT_TRUE(fs::is_empty(dir)) << c.options[1];
    }
    EXPECT_EQ(Run({"--dir", dir.string(), "--step", "5", "1000", "10", "1", "0.5", "10", "120", "0.4"}), 2);
    EXPECT_NE(err_.find("shape the exports"), std::string::npos) << err_;
}

}  // namespace
}  // namespace chicago
