// One export of a storm already generated, as the result window writes it:
// the same bytes whether or not the generation kept the running depths.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "export/storm_export.h"
#include "generate/commands.h"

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

    TGeneratedStorm Generate(bool keepDepths)
    {
        const TStormRequest request{{"1000", "10", "1", "0.5", "10", "120", "0.4"}, false, keepDepths};
        TGeneratedStorm storm = ComputeStorm(request, [](const std::string&) {}, ".");
        TFileSet files;
        WriteDataFiles(files, dir_.string(), storm, ".", keepDepths);
        files.Commit();
        return storm;
    }

    std::string Written(TGeneratedStorm& storm, const TStormExport& request, const char* name)
    {
        const std::string path = (dir_ / name).string();
        TOutputFile file;
        file.Create(path);
        WriteStormExport(file, storm, request);
        file.Commit();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path dir_;
};

TEST_F(StormExport, APointCsvGetsTheRunningDepthsTheGenerationWouldHaveKept)
{
    TGeneratedStorm kept = Generate(true);
    TGeneratedStorm bare = Generate(false);
    ASSERT_TRUE(bare.depths.empty());
    const std::string expected = Written(kept, {}, "kept.csv");
    EXPECT_EQ(Written(bare, {}, "bare.csv"), expected);
    EXPECT_EQ(bare.depths, kept.depths);
    // 121 rows after the header; the last running depth is the summary's.
    EXPECT_NE(expected.find("cumulative_depth_mm\r\n"), std::string::npos);
    EXPECT_NE(expected.find(",126.7397088190"), std::string::npos);
}

TEST_F(StormExport, EachKindWritesItsOwnTable)
{
    TGeneratedStorm storm = Generate(false);
    TStormExport swmm;
    swmm.kind = TExportKind::Swmm;
    swmm.settings.step = 5;
    EXPECT_EQ(Written(storm, swmm, "storm.dat").rfind("; Chicago design storm: rain intensity in mm/h, one value a 5-minute block", 0), 0u);
    TStormExport idf;
    idf.kind = TExportKind::IdfTable;
    EXPECT_EQ(Written(storm, idf, "idf.csv").rfind("duration_min,formula_depth_mm,", 0), 0u);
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
