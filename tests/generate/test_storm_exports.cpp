// One export of a storm already generated, as the result window writes it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generate/storm_run.h"
#include "export/csv_writer.h"
#include "export/export_numbers.h"
#include "export/idf_table_writer.h"
#include "tests/export/export_fixtures.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

class StormExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("chicago-storm-export-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The storm of the window's worked example as the generation leaves it.
    static TGeneratedStorm Generate() { return chicago::testing::StormOf({"1000", "10", "1", "0.5", "10", "120", "0.4"}); }

    // What write puts into a file of its own.
    template <class Write>
    std::string WrittenBy(const char* name, Write&& write)
    {
        const std::string path = (dir_ / name).string();
        TOutputFile file;
        file.Create(path);
        write(file);
        file.Commit();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string Written(TGeneratedStorm& storm, const TStormExport& request, const char* name)
    {
        return WrittenBy(name, [&](TOutputFile& file) { WriteStormExport(file, storm, request); });
    }

    fs::path dir_;
};

TEST_F(StormExport, APointCsvGetsTheMinuteByMinuteRunningDepths)
{
    TGeneratedStorm storm = Generate();
    const std::string expected = Written(storm, {}, "storm.csv");
    // The CSV adds the depths up as it writes them: each row's last field
    // is the running depth of a minute-by-minute sum.
    const std::vector<double> depths = RunningDepths(storm.series);
    std::istringstream lines(expected);
    std::string line;
    std::getline(lines, line);  // the header
    std::size_t k = 0;
    for (; std::getline(lines, line); ++k) {
        ASSERT_LT(k, depths.size());
        EXPECT_EQ(line.substr(line.rfind(',') + 1), RoundTripNumber(depths[k]) + "\r") << "row " << k;
    }
    EXPECT_EQ(k, depths.size());
    // 121 rows after the header; the last running depth is the summary's.
    EXPECT_NE(expected.find("cumulative_depth_mm\r\n"), std::string::npos);
    EXPECT_NE(expected.find(",126.7397088190"), std::string::npos);
}

// Each kind is its own writer's file of the rows made with the request's
// settings, the name and layout of a SWMM series included.
TEST_F(StormExport, EachKindWritesItsOwnWritersFile)
{
    TGeneratedStorm storm = Generate();
    const TExportSettings blocks{5, 1.5, ParseStormTime("2026-07-01 14:00")};
    const auto rows = [&](bool idfTable) { return chicago::testing::RowsOf(storm, blocks, idfTable); };

    const TStormExport csv{TExportKind::Csv, blocks};
    EXPECT_EQ(Written(storm, csv, "storm.csv"), WrittenBy("expected.csv", [&](TOutputFile& f) { WriteCsv(f, rows(false)); }));

    const TStormExport swmm{TExportKind::Swmm, blocks, "Rain_1", TSwmmLayout::Inline};
    EXPECT_EQ(Written(storm, swmm, "storm.dat"), WrittenBy("expected.dat", [&](TOutputFile& f) {
                  WriteSwmm(f, storm, rows(false), "Rain_1", TSwmmLayout::Inline);
              }));

    const TStormExport idf{TExportKind::IdfTable, blocks};
    EXPECT_EQ(Written(storm, idf, "idf.csv"),
              WrittenBy("expected-idf.csv", [&](TOutputFile& f) { WriteIdfTable(f, rows(true).IdfTable()); }));
    // The storm's own series is left as it was.
    EXPECT_EQ(storm.series.size(), 121u);
}

TEST(NamedExport, AFailureNamesTheExportAndKeepsItsCode)
{
    try {
        AsNamedExport("storm.csv", [] { throw EInOutError(101); });
        ADD_FAILURE();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), 101);
        EXPECT_EQ(e.message().rfind("storm.csv: ", 0), 0u) << e.message();
    }
    EXPECT_THROW(AsNamedExport("storm.csv", [] { throw EAbort(); }), EAbort);
    try {
        AsNamedExport("storm.csv", [] { throw std::bad_alloc(); });
        ADD_FAILURE();
    } catch (const EException& e) {
        EXPECT_EQ(e.message(), "storm.csv: " + EOutOfMemory().message());
    }
}

}  // namespace
}  // namespace chicago
