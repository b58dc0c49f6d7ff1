// The model editor: what it changes in a SWMM input file, what it keeps
// byte for byte, and what it refuses. The models of swmm_models/ run
// through the real engine in test_swmm_engine.cpp.
#include "export/swmm_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/export/export_fixtures.h"
#include "platform/usage_error.h"
#include "tests/export/swmm_model_checks.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

using chicago::testing::ReadModel;
using chicago::testing::DesignStorm;

const std::string kSmall =
    "[TITLE]\n"
    "small\n"
    "\n"
    "[OPTIONS]\n"
    "FLOW_UNITS CMS\n"
    "WET_STEP 00:01:00\n"
    "\n"
    "[RAINGAGES]\n"
    ";;Name Format Interval SCF Source\n"
    "RG1\tINTENSITY\t0:05\t0.9\tTIMESERIES\tOld ;the city's gage\n"
    "RG2 VOLUME 1:00 1.0 TIMESERIES Other\n"
    "\n"
    "[TIMESERIES]\n"
    "old 0:00 1\n"
    ";a comment between the lines of a series\n"
    "Old 0:05 2\n"
    "Other 0:00 1\n"
    "\n"
    "[REPORT]\n"
    "NODES ALL\n";

TModelEdit OneStorm(TModelStorm storm)
{
    TModelEdit edit;
    edit.storms.push_back(std::move(storm));
    return edit;
}

std::string Edited(const std::string& text, const TModelEdit& edit, std::vector<std::string>* changes = nullptr)
{
    const TSwmmModel model("model.inp", text);
    const TModelResult result = model.Edit(edit);
    if (changes)
        for (const TMessage& m : result.changes)
            changes->push_back(m.English());
    return model.Join(result);
}

TEST(SwmmModelUnits, AsTheEngineReadsFlowUnits)
{
    const struct {
        const char* options;
        TRainUnits units;
    } cases[] = {
        {"", TRainUnits::InchesPerHour},  // no FLOW_UNITS: CFS
        {"FLOW_UNITS CFS\n", TRainUnits::InchesPerHour},
        {"FLOW_UNITS GPM\n", TRainUnits::InchesPerHour},
        {"FLOW_UNITS MGD\n", TRainUnits::InchesPerHour},
        {"FLOW_UNITS CMS\n", TRainUnits::MillimetresPerHour},
        {"FLOW_UNITS lps\n", TRainUnits::MillimetresPerHour},
        {"flow_units\tMLD ;metric\n", TRainUnits::MillimetresPerHour},
        {"FLOW_UNITS CFS\nFLOW_UNITS LPS\n", TRainUnits::MillimetresPerHour},  // the last counts
    };
    for (const auto& c : cases) {
        const TSwmmModel model("m.inp", std::string("[OPTIONS]\n") + c.options + "[RAINGAGES]\n");
        EXPECT_EQ(model.RainUnits(), c.units) << c.options;
    }
}

TEST(SwmmModelEdit, ReplacesTheSeriesWholeAndSetsItsGageKeepingEverythingElse)
{
    TModelStorm storm{"OLD", "rg1", 1, {60, 120.5}, {}};
    std::vector<std::string> changes;
    const std::string edited = Edited(kSmall, OneStorm(storm), &changes);
    // The series' lines go, wherever they stood (any case); the new ones take
    // the first one's place; the comment between them and the other series stay.
    // The gage keeps its name, tabs, snow-catch factor and comment.
    const std::string expected =
        "[TITLE]\nsmall\n\n[OPTIONS]\nFLOW_UNITS CMS\nWET_STEP 00:01:00\n\n[RAINGAGES]\n"
        ";;Name Format Interval SCF Source\n"
        "RG1\tINTENSITY\t0:01\t0.9\tTIMESERIES\tOLD ;the city's gage\n"
        "RG2 VOLUME 1:00 1.0 TIMESERIES Other\n\n[TIMESERIES]\n"
        "OLD 0:00 60\nOLD 0:01 120.5\n"
        ";a comment between the lines of a series\n"
        "Other 0:00 1\n\n[REPORT]\nNODES ALL\n";
    EXPECT_EQ(edited, expected);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], "model.inp: [TIMESERIES] OLD replaced (2 lines): 2 values every 0:01, in mm/h");
    EXPECT_EQ(changes[1], "model.inp: [RAINGAGES] RG1 set: INTENSITY 0:01 (mm/h), TIMESERIES OLD (was INTENSITY 0:05, "
                          "TIMESERIES Old)");
    EXPECT_EQ(Edited(edited, OneStorm(storm)), edited) << "written twice is written once";

    const TSwmmModel model("model.inp", kSmall);
    const std::vector<std::string> diff = model.Diff(model.Edit(OneStorm(storm)), 1);
    const std::vector<std::string> expectedDiff = {
        "@@ line 10 @@",
        "-RG1\tINTENSITY\t0:05\t0.9\tTIMESERIES\tOld ;the city's gage",
        "+RG1\tINTENSITY\t0:01\t0.9\tTIMESERIES\tOLD ;the city's gage",
        "@@ line 14 @@",
        "-old 0:00 1",
        "+OLD 0:00 60",
        "+... 1 more lines",
        "@@ line 16 @@",
        "-Old 0:05 2",
    };
    EXPECT_EQ(diff, expectedDiff);
}

TEST(SwmmModelEdit, TheSeriesLinesAreTheOnesWhoseFirstTokenIsItsName)
{
    // Quoted, indented, in another case: the series' own lines. The name
    // inside a longer name, in a comment, after another name, or at the
    // end of a line the section holds without a line end: not its lines.
    const std::string model = "[RAINGAGES]\n[TIMESERIES]\n"
                              "\"S1\" 0:00 1\n"
                              " \ts1 0:01 2\n"
                              "XS1 0:00 3\n"
                              ";S1 0:00 4\n"
                              "Other 0:00 5 ;S1\n"
                              "S10 0:00 6\n"
                              "S1";
    const TSwmmModel m("model.inp", model);
    const std::string edited = m.Join(m.Edit(OneStorm({"S1", "", 1, {25.4}, {}})));  // 1 in/h
    EXPECT_EQ(edited, "[RAINGAGES]\n[TIMESERIES]\nS1 0:00 1\nXS1 0:00 3\n;S1 0:00 4\nOther 0:00 5 ;S1\nS10 0:00 6\n");
}

TEST(SwmmModelEdit, NewSeriesAndGageGoAfterTheirSectionsLastLineAndTheMapOnlyWithAPlace)
{
    TModelStorm storm{"Chicago_P5_T2", "RG9", 5, {12, 24}, {}};
    TModelEdit edit = OneStorm(storm);
    const std::string withoutPlace = Edited(kSmall, edit);
    EXPECT_NE(withoutPlace.find("RG2 VOLUME 1:00 1.0 TIMESERIES Other\nRG9 INTENSITY 0:05 1.0 TIMESERIES Chicago_P5_T2\n\n"
                                "[TIMESERIES]"),
              std::string::npos);
    EXPECT_NE(withoutPlace.find("Other 0:00 1\nChicago_P5_T2 0:00 12\nChicago_P5_T2 0:05 24\n\n[REPORT]"),
              std::string::npos);
    EXPECT_EQ(withoutPlace.find("[SYMBOLS]"), std::string::npos);
    edit.gageX = "10.5";
    edit.gageY = "-3";
    const std::string placed = Edited(kSmall, edit);
    EXPECT_TRUE(placed.ends_with("NODES ALL\n\n[SYMBOLS]\nRG9 10.5 -3\n"));
    EXPECT_EQ(Edited(placed, edit), placed);
}

TEST(SwmmModelEdit, KeepsLineEndsAndAFileWithoutFinalLineEnd)
{
    std::string crlf;
    for (const char ch : kSmall)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const TModelStorm storm{"New", "RG1", 1, {6}, {}};
    const std::string edited = Edited(crlf, OneStorm(storm));
    EXPECT_NE(edited.find("Other 0:00 1\r\nNew 0:00 6\r\n\r\n[REPORT]"), std::string::npos);
    EXPECT_EQ(edited.find("\n", 0), edited.find("\r\n") + 1);
    for (std::size_t at = edited.find('\n'); at != std::string::npos; at = edited.find('\n', at + 1))
        EXPECT_EQ(edited[at - 1], '\r') << at;

    const std::string options = "[OPTIONS]\nFLOW_UNITS CMS\nWET_STEP 0:01:00\n";
    const std::string lastLine = options + "[RAINGAGES]\nRG1 INTENSITY 0:05 1.0 TIMESERIES X\n[TIMESERIES]\nX 0:00 1";
    EXPECT_EQ(Edited(lastLine, OneStorm({"X", "RG1", 1, {2}, {}})),
              options + "[RAINGAGES]\nRG1 INTENSITY 0:01 1.0 TIMESERIES X\n[TIMESERIES]\nX 0:00 2\n");
    EXPECT_EQ(Edited(options + "[RAINGAGES]\nRG1 INTENSITY 0:05 1.0 TIMESERIES X", OneStorm({"Y", "RG1", 1, {2}, {}})),
              options + "[RAINGAGES]\nRG1 INTENSITY 0:01 1.0 TIMESERIES Y\n\n[TIMESERIES]\nY 0:00 2\n");
    // With no [OPTIONS], the engine's wet step of 5 minutes is shortened in a new one.
    EXPECT_EQ(Edited("[RAINGAGES]\nRG1 INTENSITY 0:05 1.0 TIMESERIES X", OneStorm({"X", "RG1", 1, {25.4}, {}})),
              "[RAINGAGES]\nRG1 INTENSITY 0:01 1.0 TIMESERIES X\n\n[TIMESERIES]\nX 0:00 1\n\n[OPTIONS]\n"
              "WET_STEP             00:01:00\n");
}

TEST(SwmmModelEdit, ARainFileGageIsSetToTheSeriesOnlyWhenForced)
{
    const std::string model = "[RAINGAGES]\nRG1  VOLUME  0:15  1.0  FILE  \"rain 1.dat\"  STA01  MM ;from the airport\n";
    TModelEdit edit = OneStorm({"S", "RG1", 1, {1}, {}});
    try {
        Edited(model, edit);
        FAIL() << "refused";
    } catch (const TUsageError& e) {
        EXPECT_EQ(e.message(), "model.inp: [RAINGAGES] line 2: gage RG1 reads the rain file rain 1.dat, not a time "
                               "series (--force-series sets it to the series S)");
    }
    edit.forceSeries = true;
    EXPECT_EQ(Edited(model, edit), "[RAINGAGES]\nRG1  INTENSITY  0:01  1.0  TIMESERIES  S ;from the airport\n\n"
                                   "[TIMESERIES]\nS 0:00 0.03937007874015748\n\n[OPTIONS]\nWET_STEP             00:01:00\n");
}

TEST(SwmmModelEdit, StepsLongerThanTheGagesIntervalAreShortenedAndDatesCoverTheStorm)
{
    const std::string model = "[OPTIONS]\nFLOW_UNITS LPS\nSTART_DATE 6/1/2024\nSTART_TIME 10:30\n"
                              "ROUTING_STEP 0:01:30\nEND_DATE 06/01/2024\n[RAINGAGES]\n";
    TModelEdit edit = OneStorm({"S", "RG1", 1, std::vector<double>(121, 1.0), {}});
    edit.setDates = true;
    edit.tailMinutes = 60;
    std::vector<std::string> changes;
    const std::string edited = Edited(model, edit, &changes);
    EXPECT_NE(edited.find("START_DATE 6/1/2024\nSTART_TIME 10:30\nROUTING_STEP 60\nEND_DATE 06/01/2024\n"
                          "WET_STEP             00:01:00\nREPORT_START_DATE    06/01/2024\n"
                          "REPORT_START_TIME    10:30:00\nEND_TIME             13:31:00\n[RAINGAGES]\n"),
              std::string::npos)
        << edited;
    EXPECT_EQ(changes.back(),
              "model.inp: [OPTIONS] dates set: from 06/01/2024 10:30:00 (reports too) to 06/01/2024 13:31:00, the storm "
              "and 1 h after");

    // A dated storm sets the start too.
    edit.storms[0].start = TStormTime{2030, 12, 31, 23, 0};
    const std::string dated = Edited(model, edit);
    EXPECT_NE(dated.find("START_DATE 12/31/2030\nSTART_TIME 23:00:00\n"), std::string::npos) << dated;
    EXPECT_NE(dated.find("END_DATE 01/01/2031\n"), std::string::npos);
    EXPECT_NE(dated.find("S 12/31/2030 23:00 1\nS 12/31/2030 23:01 1\n"), std::string::npos);
    EXPECT_NE(dated.find("S 01/01/2031 01:00 1\n"), std::string::npos);
    EXPECT_EQ(Edited(dated, edit), dated);
}

TEST(SwmmModelEdit, RefusesWhatTheEngineWouldRefuse)
{
    const struct {
        std::string model;
        TModelStorm storm;
        std::string message;
    } cases[] = {
        {kSmall, {"Other", "RG1", 1, {1}, {}},
         "model.inp: [RAINGAGES] line 11: gage RG2 reads the series Other as VOLUME; the storm is INTENSITY, and SWMM "
         "refuses one series read in two formats"},
        {"[RAINGAGES]\nRG1 INTENSITY 0:01 1 TIMESERIES S\nRG2 INTENSITY 0.0833 1 TIMESERIES s\n", {"S", "RG1", 1, {1}, {}},
         "model.inp: [RAINGAGES] line 3: gage RG2 reads the series S every 0.0833, but its values are 0:01 apart"},
        {"hello, world\n", {"S", "RG1", 1, {1}, {}},
         "model.inp: not a SWMM input file: line 1 stands before any [SECTION] heading"},
        {"\xEF\xBB\xBF[TITLE]\nx\n", {"S", "RG1", 1, {1}, {}},
         "model.inp: not a SWMM input file: line 1 stands before any [SECTION] heading"},
        {"[NOTHING]\nx\n", {"S", "RG1", 1, {1}, {}},
         "model.inp: not a SWMM input file: it has no [SECTION] heading that SWMM knows"},
        {std::string("[TITLE]\n\0\n", 10), {"S", "RG1", 1, {1}, {}}, "model.inp: not a SWMM input file: it holds NUL bytes"},
        {"[TITLE]\nx\n[TIMESERIES]\n", {"S", "RG1", 1, {1}, {}},
         "model.inp: the model has no [RAINGAGES] section for the gage RG1"},
        {"[OPTIONS]\nFLOW_UNITS CFM\n[RAINGAGES]\n", {"S", "RG1", 1, {1}, {}},
         "model.inp: [OPTIONS] line 2: FLOW_UNITS CFM is none that SWMM knows (CFS, GPM, MGD, CMS, LPS, MLD)"},
        {kSmall, {"two words", "RG1", 1, {1}, {}},
         "--swmm-name two words: the SWMM series name must be one word of printable ASCII characters"},
        {kSmall, {";S", "RG1", 1, {1}, {}}, "--swmm-name ;S: the SWMM series name must not hold ';' or '\"'"},
        {kSmall, {"[S", "RG1", 1, {1}, {}},
         "--swmm-name [S: a SWMM name must not begin with '[': the engine reads the line as a section heading"},
        {kSmall, {std::string(50, 'S'), "RG1", 1, {1}, {}},
         "--swmm-name " + std::string(50, 'S') + ": the SWMM series name must be shorter than 50 characters"},
        {kSmall, {"S", "R G", 1, {1}, {}},
         "--gage R G: the SWMM series name must be one word of printable ASCII characters"},
    };
    for (const auto& c : cases) {
        try {
            const TSwmmModel model("model.inp", c.model);
            model.Edit(OneStorm(c.storm));
            ADD_FAILURE() << "not refused: " << c.message;
        } catch (const TUsageError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(SwmmModelSeries, ReadsBackTheDepthAndPeakOfWhatWasWritten)
{
    const std::string model = ReadModel("metric.inp");
    TModelStorm storm = DesignStorm(0, {}).storm;
    const TSwmmModel written("metric.inp", Edited(model, OneStorm(storm)));
    const std::optional<TSeriesSummary> s = written.Series("chicago_p10_t120");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, storm.name);
    EXPECT_EQ(s->values, storm.mmPerHour.size());
    EXPECT_EQ(s->gage, "RG1");
    EXPECT_EQ(s->intervalSeconds, 60);
    EXPECT_EQ(s->first, "0:00");
    EXPECT_EQ(s->last, "2:00");
    double depth = 0, peak = 0;
    for (const double v : storm.mmPerHour)
        depth += v / 60, peak = std::max(peak, v);
    EXPECT_NEAR(s->depth, depth, 1e-9 * depth);
    EXPECT_EQ(s->peak, peak);

    const std::optional<TSeriesSummary> old = TSwmmModel("m", model).Series("Old5min");
    ASSERT_TRUE(old);
    EXPECT_DOUBLE_EQ(old->depth, 5.5);
    EXPECT_EQ(old->peakTime, "0:10");
    EXPECT_FALSE(TSwmmModel("m", model).Series("Nothing"));
    const std::optional<TSeriesSummary> dated = TSwmmModel("m", ReadModel("dated.inp")).Series("InflowA");
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->intervalSeconds, 6 * 3600);
    EXPECT_EQ(dated->first, "06/01/2024 00:00");
}

}  // namespace
}  // namespace chicago
