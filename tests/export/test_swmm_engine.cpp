// Design storms written into the models of swmm_models/ and run through
// EPA SWMM's own engine (runswmm, built from its source by the tests'
// CMake): only the promised lines change, the engine runs the model without
// an error or a warning it did not give before, and its total rainfall is
// the storm's depth. SWMM's source ships no example models; these are the
// tests' own, in both line-end styles, in US and metric units, with every
// section the engine reads, with a section it does not, with Chinese
// comments in UTF-8 and in GB18030.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/child_process.h"
#include "export/swmm_model.h"
#include "tests/export/swmm_model_checks.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

using namespace chicago::testing;

struct TModelCase {
    const char* name;  // the test's name
    const char* file;
    bool crlf = false;
    std::int64_t step = 0;
    bool dated = false;
    bool forceSeries = false;
    // A section the engine refuses (before the edit as after): taken out of
    // both models for their runs.
    const char* cutForTheEngine = nullptr;
};

const TModelCase kModels[] = {
    {"Metric", "metric.inp"},
    {"MetricCrLf", "metric.inp", true},
    {"MetricBlocks", "metric.inp", false, 5},
    {"UsUnits", "us_units.inp"},
    {"UsUnitsCrLfBlocks", "us_units.inp", true, 10},
    {"EverySection", "every_section.inp"},
    {"EverySectionCrLf", "every_section.inp", true},
    {"UnknownSection", "unknown_sections.inp", false, 0, false, false, "[VENDOR_DATA]"},
    {"ChineseCommentsUtf8", "utf8_comments.inp"},
    {"ChineseCommentsGb18030", "gb18030_comments.inp"},
    {"TabsNoFinalLineEnd", "tabs_no_final_newline.inp"},
    {"RainFileGageForced", "file_gage.inp", false, 0, false, true},
    {"DatedSeries", "dated.inp", false, 0, true},
    {"NoOptions", "no_options.inp"},
};

const std::set<std::string> kOptionKeys = {"START_DATE",        "START_TIME", "REPORT_START_DATE", "REPORT_START_TIME",
                                           "END_DATE",          "END_TIME",   "WET_STEP",          "ROUTING_STEP"};

// Cut and RunEngine serve the engine runs, which a build without the SWMM
// tarball (or a cross build) leaves out.
[[maybe_unused]] std::string Cut(const std::string& text, const char* heading)
{
    if (!heading)
        return text;
    const std::size_t begin = text.find(heading);
    const std::size_t end = text.find("\n[", begin);
    return text.substr(0, begin) + (end == std::string::npos ? std::string() : text.substr(end + 1));
}

struct TEngineRun {
    std::vector<std::string> errors, warnings;
    std::optional<double> rainfall;  // the runoff continuity's total precipitation, mm or in
    std::string report;
};

[[maybe_unused]] TEngineRun RunEngine(const fs::path& folder, const std::string& name, const std::string& text)
{
    {
        std::ofstream file(folder / name, std::ios::binary);
        file << text;
    }
#ifdef CHICAGO_RUNSWMM_FOLDER
    const fs::path runswmm = fs::path(CHICAGO_RUNSWMM_FOLDER) / "runswmm";
    const fs::path program = fs::exists(runswmm) ? runswmm : fs::path(CHICAGO_RUNSWMM_FOLDER) / "Release" / "runswmm";
    TChildOptions options;
    options.workingDirectory = folder;
    const TChildRun run = RunChild(program, {name, name + ".rpt", name + ".out"}, options);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
#endif
    TEngineRun result;
    result.report = ReadAll(folder / (name + ".rpt"));
    std::istringstream lines(result.report);
    const std::regex total(R"(Total Precipitation \.+ +[0-9.]+ +([0-9.]+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.find("ERROR") != std::string::npos)
            result.errors.push_back(line);
        if (line.find("WARNING") != std::string::npos)
            result.warnings.push_back(line);
        if (std::regex_search(line, m, total))
            result.rainfall = std::stod(m[1]);
    }
    return result;
}

void PrintTo(const TModelCase& c, std::ostream* os) { *os << c.name; }

class SwmmEngine : public ScratchFolder, public ::testing::WithParamInterface<TModelCase> {};

TEST_P(SwmmEngine, RunsTheModelWithTheStormAndOnlyThePromisedLinesChanged)
{
    const TModelCase& c = GetParam();
    std::string original = ReadModel(c.file);
    if (c.crlf)
        original = LfToCrLf(original);
    const TDesignStorm design = DesignStorm(c.step, c.dated ? std::optional(TStormTime{2024, 6, 1, 0, 0}) : std::nullopt);
    TModelEdit edit;
    edit.storms.push_back(design.storm);
    edit.setDates = true;
    edit.forceSeries = c.forceSeries;

    const TSwmmModel model(c.file, original);
    const TModelResult result = model.Edit(edit);
    const std::string edited = model.Join(result);
    EXPECT_GE(result.changes.size(), 3u);
    const std::set<std::string> names = {"CHICAGO_P10_T120", "RG1"};
    EXPECT_EQ(WithoutPromisedLines(edited, names, kOptionKeys, original),
              WithoutPromisedLines(original, names, kOptionKeys));
    EXPECT_EQ(TSwmmModel(c.file, edited).Join(TSwmmModel(c.file, edited).Edit(edit)), edited)
        << "written twice is written once";

#ifndef CHICAGO_RUNSWMM_FOLDER
    GTEST_SKIP() << "no SWMM engine in this build: the bytes are checked, the run is not";
#else
    fs::copy_file(fs::path(CHICAGO_SWMM_MODELS) / "rain.dat", dir / "rain.dat");
    const TEngineRun before = RunEngine(dir, "before.inp", Cut(original, c.cutForTheEngine));
    const TEngineRun after = RunEngine(dir, "after.inp", Cut(edited, c.cutForTheEngine));
    EXPECT_TRUE(after.errors.empty()) << after.report;
    for (const std::string& warning : after.warnings)
        EXPECT_NE(std::find(before.warnings.begin(), before.warnings.end(), warning), before.warnings.end())
            << "a new warning: " << warning;
    ASSERT_TRUE(after.rainfall) << after.report;
    const double expected = model.RainUnits() == TRainUnits::InchesPerHour ? design.total / 25.4 : design.total;
    // Within 0.01 %, and the half unit of the report's third decimal (which
    // for a storm of 5 inches is 0.01 % itself).
    EXPECT_NEAR(*after.rainfall, expected, 1e-4 * expected + 0.0005) << "the storm's depth, " << design.total << " mm";
#endif
}

INSTANTIATE_TEST_SUITE_P(Models, SwmmEngine, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<TModelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chicago
