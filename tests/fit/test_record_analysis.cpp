// The whole run from a record to its table: the Görlitz annual maxima
// against the test's own sliding windows, and a made-up 1-minute record.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "fit/record_analysis.h"
#include "platform/usage_error.h"

namespace chicago::fit {
namespace {

namespace fs = std::filesystem;

const std::string kGoerlitz = CHICAGO_GOERLITZ_RECORD;

// The record as xz unpacks it, read line by line: year of each row (UTC)
// and its depth, an empty field as no rain.
struct TPlainRecord {
    std::vector<int> year;
    std::vector<double> depth;
};

#ifndef _WIN32
TPlainRecord UnpackedByXz(const std::string& path)
{
    TPlainRecord plain;
    FILE* pipe = ::popen(("xz -dc '" + path + "'").c_str(), "r");
    if (!pipe)
        return plain;
    char line[128];
    bool header = true;
    while (std::fgets(line, sizeof line, pipe)) {
        if (header) {
            header = false;
            continue;
        }
        const std::string text(line);
        const std::size_t comma = text.find(',');
        plain.year.push_back(std::stoi(text.substr(0, 4)));
        const std::string depth = text.substr(comma + 1);
        plain.depth.push_back(depth.size() > 1 ? std::stod(depth) : 0.0);
    }
    ::pclose(pipe);
    return plain;
}
#endif

TEST(GoerlitzAnnualMaxima, EqualTheTestsOwnSlidingWindowsAtSixDurations)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build reads no .xz records and has no xz to unpack the Görlitz record with";
#else
    if (!fs::exists(kGoerlitz))
        GTEST_SKIP() << "the Görlitz record is not at " << kGoerlitz << " (CHICAGO_GOERLITZ_RECORD)";
    const TPlainRecord plain = UnpackedByXz(kGoerlitz);
    ASSERT_EQ(plain.depth.size(), 3155904u);
    TRecordRequest request;
    request.path = kGoerlitz;
    request.label = "goerlitz";
    request.years.maxMissing = 1;  // every year, 1991 and 1992 too
    request.durations = {5, 10, 15, 30, 60, 120};
    const TRecordAnalysis analysis = AnalyseRecord(request);
    ASSERT_EQ(analysis.yearsUsed, 30u);
    int compared = 0;
    for (const TDurationFit& fit : analysis.durations) {
        const std::size_t k = static_cast<std::size_t>(fit.duration / 5);
        // Each year's largest sum of k rows starting in it, by a window
        // moved one row at a time and summed afresh every 100,000 rows.
        std::map<int, double> largest;
        double sum = 0;
        for (std::size_t i = 0; i + k <= plain.depth.size(); ++i) {
            if (i % 100000 == 0) {
                sum = 0;
                for (std::size_t j = i; j < i + k; ++j)
                    sum += plain.depth[j];
            } else {
                sum += plain.depth[i + k - 1] - plain.depth[i - 1];
            }
            double& best = largest[plain.year[i]];
            best = std::max(best, sum);
        }
        ASSERT_EQ(fit.maxima.size(), 30u);
        for (const TSample& s : fit.maxima) {
            char ours[32], theirs[32];
            std::snprintf(ours, sizeof ours, "%.3f", s.depth);
            std::snprintf(theirs, sizeof theirs, "%.3f", largest[s.year]);
            EXPECT_STREQ(ours, theirs) << "d" << fit.duration << " " << s.year;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 180);
#endif
}

// A 1-minute record made over 25 years: each year one storm of 120 minutes
// whose rain rises to its 45th minute and falls after it, scaled by the
// year, and a few showers. With --r-durations 120, r is the peak's middle,
// 44.5/120.
TEST(RecordRun, AMadeMinuteRecordGivesItsPlannedMaximaAndPeakRatio)
{
    std::string csv = "time,depth_mm\n";
    const std::int64_t from = MinutesOfDate(2000, 1, 1), to = MinutesOfDate(2025, 1, 1);
    std::map<std::int64_t, double> rain;
    for (int y = 0; y < 25; ++y) {
        const std::int64_t start = MinutesOfDate(2000 + y, 6, 10 + y) + 13 * 60;
        for (int m = 0; m < 120; ++m)
            rain[start + m] = (1 + 0.05 * y) * (m <= 44 ? 0.2 + 0.02 * m : 1.08 - 0.008 * (m - 44));
        rain[MinutesOfDate(2000 + y, 9, 1)] = 0.3;
    }
    TRecord record;
    record.start = from;
    record.step = 1;
    record.depth.assign(static_cast<std::size_t>(to - from), 0.0);
    for (const auto& [t, d] : rain)
        record.depth[static_cast<std::size_t>(t - from)] = d;
    TRecordRequest request;
    request.label = "made";
    request.durations = {5, 10, 30, 60, 120};
    request.rDurations = {120};
    const TRecordAnalysis a = AnalyseRecord(request, record);
    EXPECT_EQ(a.yearsUsed, 25u);
    ASSERT_EQ(a.ratios.size(), 1u);
    EXPECT_DOUBLE_EQ(a.r, 44.5 / 120);
    const TDurationFit& d120 = a.durations.back();
    for (int y = 0; y < 25; ++y) {
        double storm = 0;
        for (int m = 0; m < 120; ++m)
            storm += (1 + 0.05 * y) * (m <= 44 ? 0.2 + 0.02 * m : 1.08 - 0.008 * (m - 44));
        EXPECT_NEAR(d120.maxima[static_cast<std::size_t>(y)].depth, storm, 1e-9) << 2000 + y;
    }
    EXPECT_EQ(a.table.durations, request.durations);
    EXPECT_EQ(a.table.periods, request.periods);
    // A duration that is no multiple of the step, and too few years.
    request.durations = {5, 7.5, 10, 30};
    EXPECT_THROW(AnalyseRecord(request, record), TUsageError);
    request.durations = {5, 10, 30, 60};
    record.depth.resize(9 * 366 * 1440);
    EXPECT_THROW(AnalyseRecord(request, record), TUsageError);
}

}  // namespace
}  // namespace chicago::fit
