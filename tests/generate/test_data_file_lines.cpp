// The data files formatted in chunks on several threads against the same
// files written a minute at a time, with the chunk edges where the text is
// hardest: values that carry at the fourth decimal, the peak, signs.
#include "generate/data_file_lines.h"

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generate/storm_run.h"
#include "storm/four_decimals.h"
#include "platform/errors.h"
#include "storm/running_depth.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

struct TWritten {
    std::string data, totals;
    double total = 0;
};

class DataFileLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("chicago-data-files-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    TWritten Write(const TRainSeries& series, std::string_view sep, TChunking chunking)
    {
        TOutputFile data, totals;
        data.Create((dir_ / "raindata.txt").string());
        totals.Create((dir_ / "Total_raindata.txt").string());
        TWritten w;
        w.total = WriteDataFileLines(data, &totals, series, sep, chunking);
        data.Commit();
        totals.Commit();
        w.data = testing::ReadAll(dir_ / "raindata.txt");
        w.totals = testing::ReadAll(dir_ / "Total_raindata.txt");
        return w;
    }

    fs::path dir_;
};

// The files as the window's command writes them: a line a minute, the
// running depth added as it goes.
TWritten MinuteByMinute(const TRainSeries& series, std::string_view sep)
{
    TWritten w;
    for (const double v : series) {
        w.data += FormatFourDecimals(v, sep) + "\r\n";
        w.total = AddMinute(w.total, v);
        w.totals += FormatFourDecimals(w.total, sep) + "\r\n";
    }
    return w;
}

TEST_F(DataFileLines, ChunkEdgesGiveTheBytesOfOneMinuteAtATime)
{
    constexpr std::int64_t kPerChunk = 64;
    constexpr std::size_t kMinutes = 20 * kPerChunk + 5;  // a short last chunk
    TRainSeries series(kMinutes);
    std::uint64_t state = 2026;
    for (double& v : series) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        v = static_cast<double>(state >> 11) / 9007199254740992.0 * 3;
    }
    // At the last line of one chunk and the first of the next: carries at
    // the fourth decimal (0.99995 is 0.99994999... as a double: the 18
    // digits decide), half-units, signs that vanish, the peak.
    const double edges[][2] = {
        {0.99995, 9.99995},  {0.00005, -0.00004}, {-1.23456, 999.99995}, {99999.99995, 1e-300},
        {1e18, -2.5e20},     {0.0, -0.0},        {2.00005, 0.99994999999999}, {50, 3},  // the peak, last line
        {3, 50.5},           // a higher peak, first line
    };
    std::size_t e = 0;
    for (std::int64_t edge = kPerChunk; edge < static_cast<std::int64_t>(kMinutes) && e < std::size(edges);
         edge += kPerChunk, ++e) {
        series[static_cast<std::size_t>(edge - 1)] = edges[e][0];
        series[static_cast<std::size_t>(edge)] = edges[e][1];
    }
    series.front() = 7.77775;
    series.back() = 0.55555;
    for (const std::string_view sep : {".", ","}) {
        const TWritten expected = MinuteByMinute(series, sep);
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            for (const std::int64_t perChunk : {kPerChunk, std::int64_t{1}, std::int64_t{7}, std::int64_t{100000}}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(perChunk) + " minutes a chunk, '" +
                             std::string(sep) + "'");
                const TWritten w = Write(series, sep, {threads, perChunk});
                EXPECT_EQ(w.data, expected.data);
                EXPECT_EQ(w.totals, expected.totals);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(w.total), std::bit_cast<std::uint64_t>(expected.total));
            }
        }
    }
}

// A running depth that leaves the double range faults as the minute-by-
// minute sum does, whichever chunk holds the minute.
TEST_F(DataFileLines, ARunningDepthPastTheRangeFaults)
{
    TRainSeries series(1000, 1.0);
    series[700] = 1.7e308;
    series[701] = 1.7e308;
    for (const unsigned threads : {1u, 4u})
        EXPECT_THROW(Write(series, ".", {threads, 16}), EOverflow) << threads << " threads";
}

// Without a view (the command line's run: the data files in chunks on every
// thread) and with the window's (a line a minute, beside the grid) the
// generation writes the same files, for a storm long enough to take
// threads, and takes the same total.
TEST_F(DataFileLines, TheCommandLinesFilesAreTheWindowsFiles)
{
    class TNoView : public TResultView {
    public:
        void SetGridRowCount(std::int32_t) override {}
        void SetGridCell(std::int32_t, std::int32_t, std::string_view) override {}
        void AddChartPoint(double, double) override {}
        void SetSummaryText(std::string_view) override {}
        void ShowResultForm() override {}
        void ClearChart() override {}
    };
    const TStormParameters params =
        ReadStormParameters(TStormTexts{"1000", "10", "1", "0.65", "10", "100000", "0.37"}, nullptr, ".");
    for (const bool smoothed : {false, true}) {
        std::string files[2];
        TGeneratedStorm storms[2];
        for (const bool window : {false, true}) {
            TGeneratedStorm& storm = storms[window];
            storm = BuildStorm(params, smoothed);
            TNoView view;
            TFileSet set;
            WriteDataFiles(set, dir_.string(), storm, ".", window ? &view : nullptr);
            set.Commit();
            files[window] = testing::ReadAll(dir_ / "raindata.txt") +
                            (smoothed ? testing::ReadAll(dir_ / "Total_raindata.txt") : std::string());
        }
        EXPECT_EQ(files[0], files[1]) << (smoothed ? "smoothed" : "plain");
        EXPECT_EQ(std::bit_cast<std::uint64_t>(storms[0].total), std::bit_cast<std::uint64_t>(storms[1].total));
        EXPECT_GT(files[0].size(), 100000u * 8);
    }
}

}  // namespace
}  // namespace chicago
