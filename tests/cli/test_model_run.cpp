// --into-inp and --inp-series through the command line, in this process:
// the model replaced with the run's files, batches into one model or a copy
// a storm, what the model refuses refused with its bytes unchanged and
// nothing written, and the series read back.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/in_process_cli.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;

const std::vector<std::string> kStorm = {"1000", "10", "1", "0.5", "10", "120", "0.4"};

class ModelRun : public chicago::testing::InProcessCli {
protected:
    void SetUp() override
    {
        InProcessCli::SetUp();
        metric_ = ReadAll(fs::path(CHICAGO_SWMM_MODELS) / "metric.inp");
        Put("model.inp", metric_);
    }
    void Put(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    int Into(std::vector<std::string> options, const std::vector<std::string>& storm = kStorm)
    {
        options.insert(options.end(), {"--dir", dir.string()});
        options.insert(options.end(), storm.begin(), storm.end());
        return Run(options);
    }
    std::string metric_;
};

TEST_F(ModelRun, WritesTheStormIntoTheModelAndSaysWhatChanged)
{
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--set-dates", "--tail", "2.5"}), 0) << err_;
    const std::string once = ReadAll(dir / "model.inp");
    EXPECT_NE(once.find("RG1              INTENSITY 0:01     1.0      TIMESERIES Chicago_P10_T120\n"),
              std::string::npos);
    EXPECT_NE(once.find("END_TIME             04:31:00\n"), std::string::npos);
    const std::string path = Path("model.inp");
    EXPECT_EQ(out_, "重现期10年，降雨历时120分钟，累计雨量为126.7397毫米.\n" +
                        path + ": [TIMESERIES] Chicago_P10_T120 written: 121 values every 0:01, in mm/h\n" + path +
                        ": [RAINGAGES] RG1 set: INTENSITY 0:01 (mm/h), TIMESERIES Chicago_P10_T120 (was INTENSITY "
                        "0:05, TIMESERIES Old5min)\n" +
                        path + ": [OPTIONS] WET_STEP set from 00:05:00 to 00:01:00, the gage's interval\n" + path +
                        ": [OPTIONS] dates set: from 06/01/2024 00:00:00 (reports too) to 06/01/2024 04:31:00, the "
                        "storm and 2.5 h after\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"model.inp", "raindata.txt"}));

    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--set-dates", "--tail", "2.5"}), 0) << err_;
    EXPECT_EQ(ReadAll(dir / "model.inp"), once) << "written twice is written once";
    EXPECT_NE(out_.find("Chicago_P10_T120 replaced (121 lines)"), std::string::npos) << out_;
}

TEST_F(ModelRun, KeepsTheOldModelAsABackupWhenAsked)
{
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--backup", "--step", "5", "--swmm-name",
                    "Design"}),
              0)
        << err_;
    EXPECT_EQ(ReadAll(dir / "model.inp.bak"), metric_);
    EXPECT_NE(ReadAll(dir / "model.inp").find("Design 0:05 "), std::string::npos);
    EXPECT_NE(out_.find("the model as it was kept as " + Path("model.inp.bak")), std::string::npos) << out_;
}

TEST_F(ModelRun, ABatchGoesIntoOneModelOrACopyAStorm)
{
    const std::vector<std::string> storm = {"1000", "10", "1", "0.5", "60", "0.4"};
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--return-periods", "2,5"}, storm), 0) << err_;
    std::string model = ReadAll(dir / "model.inp");
    EXPECT_NE(model.find("\nChicago_P2_T60 0:00 "), std::string::npos);
    EXPECT_NE(model.find("\nChicago_P5_T60 0:00 "), std::string::npos);
    EXPECT_NE(model.find("TIMESERIES Chicago_P2_T60\n"), std::string::npos) << "the gage reads the first";

    Put("model.inp", metric_);
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG", "--return-periods", "2,5", "--gage-per-period",
                    "--gage-x", "10", "--gage-y", "-20.5"},
                   storm),
              0)
        << err_;
    model = ReadAll(dir / "model.inp");
    EXPECT_NE(model.find("RG_P2 INTENSITY 0:01 1.0 TIMESERIES Chicago_P2_T60\nRG_P5 INTENSITY 0:01 1.0 TIMESERIES "
                         "Chicago_P5_T60\n"),
              std::string::npos);
    EXPECT_NE(model.find("RG_P2 10 -20.5\nRG_P5 10 -20.5\n"), std::string::npos);

    // The design table's periods, beside the run's one storm.
    Put("model.inp", metric_);
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--table-periods", "2,5", "--gage-per-period"}),
              0)
        << err_;
    model = ReadAll(dir / "model.inp");
    EXPECT_NE(model.find("RG1_P2 INTENSITY 0:01 1.0 TIMESERIES Chicago_P2_T120\nRG1_P5 INTENSITY 0:01 1.0 "
                         "TIMESERIES Chicago_P5_T120\n"),
              std::string::npos);
    EXPECT_EQ(model.find("Chicago_P10_T120"), std::string::npos);

    Put("model.inp", metric_);
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--return-periods", "2,5", "--out-inp",
                    Path("model_P{P}.inp")},
                   storm),
              0)
        << err_;
    EXPECT_EQ(ReadAll(dir / "model.inp"), metric_);
    EXPECT_NE(ReadAll(dir / "model_P2.inp").find("TIMESERIES Chicago_P2_T60\n"), std::string::npos);
    EXPECT_EQ(ReadAll(dir / "model_P5.inp").find("Chicago_P2_T60"), std::string::npos);
    EXPECT_NE(ReadAll(dir / "model_P5.inp").find("TIMESERIES Chicago_P5_T60\n"), std::string::npos);
}

// Each refusal is a usage error: the message names the file, the section
// and the line; the model keeps its bytes and nothing is written.
TEST_F(ModelRun, RefusesWhatTheEngineWouldRefuseWithNothingWritten)
{
    const std::string gages = "[OPTIONS]\nFLOW_UNITS CMS\n\n[RAINGAGES]\nRG1 INTENSITY 0:01 1.0 TIMESERIES A\n";
    const struct {
        const char* name;
        std::string model;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {"interval", gages + "RG2 INTENSITY 0:05 1.0 TIMESERIES Chicago_P10_T120\n", {},
         "[RAINGAGES] line 6: gage RG2 reads the series Chicago_P10_T120 every 0:05, but its values are 0:01 apart"},
        {"format", gages + "RG2 VOLUME 0:01 1.0 TIMESERIES Chicago_P10_T120\n", {},
         "[RAINGAGES] line 6: gage RG2 reads the series Chicago_P10_T120 as VOLUME; the storm is INTENSITY, and SWMM "
         "refuses one series read in two formats"},
        {"rain file", "[RAINGAGES]\nRG1 INTENSITY 0:05 1.0 FILE rain.dat STA MM\n", {},
         "[RAINGAGES] line 2: gage RG1 reads the rain file rain.dat, not a time series (--force-series sets it to "
         "the series Chicago_P10_T120)"},
        {"not a model", "minute,mm/min\n0,1.5\n", {}, "not a SWMM input file: line 1 stands before any [SECTION] heading"},
        {"no gages", "[TITLE]\nx\n", {}, "the model has no [RAINGAGES] section for the gage RG1"},
        {"name", gages, {"--swmm-name", "[S"},
         "--swmm-name [S: a SWMM name must not begin with '[': the engine reads the line as a section heading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        Put("model.inp", c.model);
        std::vector<std::string> options = {"--into-inp", Path("model.inp"), "--gage", "RG1", "--set-dates"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Into(options), 2);
        const std::string where = c.message.starts_with("--") ? "" : Path("model.inp") + ": ";
        EXPECT_EQ(err_, "chicago-storm-cli: " + where + c.message +
                            "\nTry 'chicago-storm-cli --help' for more information.\n");
        EXPECT_EQ(ReadAll(dir / "model.inp"), c.model);
        EXPECT_EQ(Entries(), std::vector<std::string>{"model.inp"});
    }
    fs::create_directory(dir / "folder.inp");
    EXPECT_EQ(Into({"--into-inp", Path("folder.inp"), "--gage", "RG1"}), 2);
    EXPECT_NE(err_.find(Path("folder.inp") + ": not a regular file (a folder)"), std::string::npos) << err_;
    Renew();
    EXPECT_EQ(Into({"--into-inp", Path("none.inp"), "--gage", "RG1"}), 2);
    EXPECT_NE(err_.find(Path("none.inp") + ": cannot be read ("), std::string::npos) << err_;
    EXPECT_EQ(Entries(), std::vector<std::string>{"model.inp"});
}

TEST_F(ModelRun, TheModelOptionsGoTogether)
{
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"--gage", "RG1"}, "--gage, --gage-x, --gage-y, --set-dates, --tail, --backup, --force-series, "
                            "--gage-per-period and --out-inp go with --into-inp MODEL.inp"},
        {{"--into-inp", "m.inp"}, "--into-inp goes with --gage NAME, the rain gage that reads the storm"},
        {{"--into-inp", "m.inp", "--gage", "R;G"}, "--gage: the SWMM series name must not hold ';' or '\"'"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--gage-x", "1"}, "--gage-x and --gage-y go together"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--gage-x", "1,5", "--gage-y", "2"},
         "--gage-x takes a number with '.' decimals, not '1,5'"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--tail", "3"}, "--tail goes with --set-dates"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--set-dates", "--tail", "-1"},
         "--tail takes hours after the storm, a number from 0 to 1000000, not '-1'"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--gage-per-period"},
         "--gage-per-period goes with --return-periods or --table-periods LIST"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--out-inp", "c.inp", "--backup"},
         "--backup keeps the model --into-inp replaces; with --out-inp the model stays as it is"},
        {{"--into-inp", "m.inp", "--gage", "RG", "--out-inp", "c.inp", "--return-periods", "2,5", "1000", "10", "1",
          "0.5", "120", "0.4"},
         "--out-inp with --return-periods or --table-periods needs {P} in its name, for one model a period"},
        {{"--inp-series", "m.inp", "A", "B"}, "--inp-series MODEL.inp takes the series' NAME as its one parameter "
                                              "text, got 2"},
        {{"--inp-series", "m.inp", "--csv", "x.csv", "A"},
         "--inp-series MODEL.inp reads a model: no storm, export or --into-inp goes with it"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (args.size() < 6 && args.front() != "--inp-series")
            args.insert(args.end(), kStorm.begin(), kStorm.end());
        EXPECT_EQ(Run(args), 2) << c.problem;
        EXPECT_EQ(err_, "chicago-storm-cli: " + c.problem + "\nTry 'chicago-storm-cli --help' for more information.\n");
    }
}

TEST_F(ModelRun, ReadsASeriesBack)
{
    ASSERT_EQ(Into({"--into-inp", Path("model.inp"), "--gage", "RG1", "--step", "5"}), 0) << err_;
    ASSERT_EQ(Run({"--inp-series", Path("model.inp"), "chicago_p10_t120"}), 0) << err_;
    EXPECT_EQ(out_, "[TIMESERIES] line 89: Chicago_P10_T120\n"
                    "24 values from 0:00 to 1:55\n"
                    "read by gage RG1 as INTENSITY every 0:05\n"
                    "total depth 126.0443 mm\n"
                    "peak 181.77624763197156 mm/h at 0:45\n");
    EXPECT_EQ(Run({"--inp-series", Path("model.inp"), "Nothing"}), 1);
    EXPECT_EQ(err_, "chicago-storm-cli: " + Path("model.inp") + ": [TIMESERIES] holds no series Nothing\n");
}

}  // namespace
}  // namespace chicago
