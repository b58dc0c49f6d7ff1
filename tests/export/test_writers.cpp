// Each machine export's writer on its own: the whole file it writes for a
// storm of five minutes, point values and blocks, plain, scaled and dated;
// and the number and time texts they are made of.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/csv_writer.h"
#include "export/export_numbers.h"
#include "export/export_settings.h"
#include "export/idf_table_writer.h"
#include "export/swmm_writer.h"
#include "tests/export/export_fixtures.h"
#include "tests/support/export_text.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

using chicago::testing::ReadAll;
using chicago::testing::ReadNumber;

class Writers : public chicago::testing::ScratchFolder {
protected:
    // The rows of the small storm for the settings, as the exports make them.
    TExportRows Rows(const TExportSettings& settings, bool idfTable = false) const
    {
        return chicago::testing::RowsOf(storm, settings, idfTable);
    }

    // What write puts into a file of its own.
    template <class Write>
    std::string Written(Write&& write)
    {
        const std::string path = (dir / "export").string();
        TOutputFile file;
        file.Create(path);
        write(file);
        file.Commit();
        return ReadAll(path);
    }

    // A = 167, b = 1, c = 0, n = 1, P = 10, T = 4, r = 0.5: a = 1, five
    // minutes with the peak at minute 2.
    TGeneratedStorm storm = chicago::testing::StormOf({"167", "1", "0", "1", "10", "4", "0.5"});
};

// The lines of a file, each ended by CR LF.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

TEST_F(Writers, CsvOfPointValues)
{
    const TExportRows rows = Rows({});
    EXPECT_EQ(Written([&](TOutputFile& f) { WriteCsv(f, rows); }),
              Lines({"minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm",
                     "0,0.04,2.4,0.04",
                     "1,0.1111111111111111,6.666666666666666,0.1511111111111111",
                     "2,1,60,1.1511111111111112",
                     "3,0.1111111111111111,6.666666666666666,1.2622222222222224",
                     "4,0.04,2.4,1.3022222222222224"}));
}

// Two blocks of two minutes dated across the new year: the time column,
// each block's own depth and the running depth.
TEST_F(Writers, CsvOfDatedBlocks)
{
    const TExportRows rows = Rows({2, 1, ParseStormTime("2026-12-31 23:59")});
    EXPECT_EQ(Written([&](TOutputFile& f) { WriteCsv(f, rows); }),
              Lines({"time,start_minute,end_minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm,"
                     "cumulative_depth_mm",
                     "2026-12-31T23:59,0,2,0.2,12,0.4,0.4",
                     "2027-01-01T00:01,2,4,0.2,12,0.4,0.8"}));
}

struct TSwmmCase {
    const char* name;
    TSwmmLayout layout;
    const char* prefix;  // what starts every value line
};

class SwmmWriter : public Writers, public ::testing::WithParamInterface<TSwmmCase> {};

// Scaled point values: the header says so, and its depth is the scaled one.
TEST_P(SwmmWriter, ScaledPointValuesInBothLayouts)
{
    const TSwmmCase& c = GetParam();
    const TExportRows rows = Rows({0, 2, std::nullopt});
    const std::string p = c.prefix;
    EXPECT_EQ(Written([&](TOutputFile& f) { WriteSwmm(f, storm, rows, "S", c.layout); }),
              Lines({"; Chicago design storm: rain intensity in mm/h, one value a minute from 0:00",
                     "; A = 167  b = 1  c = 0  n = 1",
                     "; P = 10 years  T = 4 min  r = 0.5",
                     "; every value scaled by 2",
                     "; total depth = 2.6044 mm",
                     "; rain gage: RG1 INTENSITY 0:01 1.0 TIMESERIES S",
                     (p + "0:00 4.8").c_str(),
                     (p + "0:01 13.333333333333332").c_str(),
                     (p + "0:02 120").c_str(),
                     (p + "0:03 13.333333333333332").c_str(),
                     (p + "0:04 4.8").c_str()}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SwmmWriter,
                         ::testing::Values(TSwmmCase{"ExternalFile", TSwmmLayout::ExternalFile, ""},
                                           TSwmmCase{"Inline", TSwmmLayout::Inline, "S "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Writers, SwmmOfDatedBlocks)
{
    const TExportRows rows = Rows({2, 1, ParseStormTime("2026-12-31 23:59")});
    EXPECT_EQ(Written([&](TOutputFile& f) { WriteSwmm(f, storm, rows, kDefaultSwmmName, TSwmmLayout::ExternalFile); }),
              Lines({"; Chicago design storm: rain intensity in mm/h, one value a 2-minute block from 0:00",
                     "; A = 167  b = 1  c = 0  n = 1",
                     "; P = 10 years  T = 4 min  r = 0.5",
                     "; dated from 12/31/2026 23:59: the simulation's START/END dates must cover it",
                     "; total depth = 0.8000 mm",
                     "; rain gage: RG1 INTENSITY 0:02 1.0 TIMESERIES ChicagoStorm",
                     "12/31/2026 23:59 12",
                     "01/01/2027 00:01 12"}));
}

// The durations 1 and T: the formula's depth, the wettest window, where it
// starts, and their ratio.
TEST_F(Writers, IdfTable)
{
    const TExportRows rows = Rows({}, true);
    EXPECT_EQ(Written([&](TOutputFile& f) { WriteIdfTable(f, rows.IdfTable()); }),
              Lines({"duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio",
                     "1,0.5,1,2,2",
                     "4,0.8,1.2622222222222221,0,1.5777777777777777"}));
}

TEST(RoundTripNumber, IsShortExactAndPlainWherePossible)
{
    struct {
        double value;
        const char* text;
    } const cases[] = {
        {0.0, "0"},          {-0.0, "0"},       {2.5, "2.5"},
        {0.1, "0.1"},        {-1.25, "-1.25"},  {1e20, "100000000000000000000"},
        {1e-30, "1e-30"},    {1e300, "1e+300"}, {0.000123, "0.000123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTripNumber(c.value), c.text) << c.value;
    for (const double v : {1.0 / 3, 2.008444291167476, 5e-324, 1.7976931348623157e308, -123456789.125}) {
        const std::string text = RoundTripNumber(v);
        EXPECT_LT(text.size(), 25u) << text;
        EXPECT_EQ(ReadNumber(text), v) << text;
    }
}

TEST(SwmmTime, CountsHoursOnAndPadsMinutes)
{
    EXPECT_EQ(SwmmTime(0), "0:00");
    EXPECT_EQ(SwmmTime(9), "0:09");
    EXPECT_EQ(SwmmTime(61), "1:01");
    EXPECT_EQ(SwmmTime(1530), "25:30");
    EXPECT_EQ(SwmmTime(2147483647LL), "35791394:07");
}

}  // namespace
}  // namespace chicago
