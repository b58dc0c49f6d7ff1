// A planned storm run through generate's TStormRun, with a front end that
// records what the run asks of it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generate/storm_run.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

class RecordingFrontEnd : public TRunFrontEnd {
public:
    void PreparePlotWriter() override { calls.push_back("prepare plot"); }
    void PrepareReportWriter() override { calls.push_back("prepare report"); }
    std::int64_t ReportStep(const TRequestedStorm&) override { return 1; }
    std::string Plot(const TExportRows&) override { return "picture"; }
    std::string Report(const TPlannedStorm&, const TReportRows&, const std::string&,
                       const std::optional<TNegativeRain>&) override
    {
        return "report";
    }
    std::ostream& Messages() override { return messages; }
    void WarnOfNegativeRain(const std::optional<TNegativeRain>& found) override
    {
        calls.push_back(found ? "negative rain" : "no negative rain");
    }
    void PrintSummary(const std::string& summary) override
    {
        calls.push_back("summary " + summary);
        if (failSummary)
            throw EInOutError(5, "Input/output error");
    }

    std::vector<std::string> calls;
    std::ostringstream messages;
    bool failSummary = false;
};

class RunStorm : public chicago::testing::ScratchFolder {
protected:
    // The storm of the texts planned into the folder with the exports, and
    // run.
    void Run(const TStormTexts& texts, const TExportChoice& exports)
    {
        const TStormRequest request = ReadStormRequest(TStormInput{texts, nullptr, std::nullopt, std::nullopt, false}, ".");
        TPlannedStorm plan;
        plan.request = StormOf(request, request.periods.front(), ".");
        plan.directory = plan.exportDirectory = dir.string();
        PlanStorm(plan, exports, settings_, request, ".");
        TStormRun(exports, settings_, ".", frontEnd).Run(plan);
    }
    std::string Read(const char* name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    RecordingFrontEnd frontEnd;
    TExportSettings settings_;
};

const TStormTexts kExample{"1000", "10", "1", "0.5", "10", "120", "0.4"};

TEST_F(RunStorm, WritesTheDataFilesAndEveryExportThenShowsTheSummaryAndPutsThemInPlace)
{
    Run(kExample, TExportChoice{"s.csv", "s.inp", "p.png", "i.csv", "r.pdf", "t.csv"});
    ASSERT_EQ(frontEnd.calls.size(), 4u);
    EXPECT_EQ(frontEnd.calls[0], "prepare plot");
    EXPECT_EQ(frontEnd.calls[1], "prepare report");
    EXPECT_EQ(frontEnd.calls[2], "no negative rain");
    EXPECT_EQ(frontEnd.calls[3].rfind("summary 重现期10年，降雨历时120分钟，累计雨量为", 0), 0u) << frontEnd.calls[3];
    const std::string data = Read("raindata.txt");
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 121);
    EXPECT_EQ(Read("p.png"), "picture");
    EXPECT_EQ(Read("r.pdf"), "report");
    for (const char* name : {"s.csv", "s.inp", "i.csv", "t.csv"})
        EXPECT_FALSE(Read(name).empty()) << name;
    EXPECT_TRUE(frontEnd.messages.str().empty());
}

TEST_F(RunStorm, AMistakeInTheTextsIsRaisedOnceTheExportsAreReservedAndWritesNothing)
{
    std::ofstream(dir / "raindata.txt", std::ios::binary) << "old";
    TStormTexts badT = kExample;
    badT.T = "x";
    EXPECT_THROW(Run(badT, TExportChoice{.csv = "s.csv", .plot = "p.png"}), EConvertError);
    EXPECT_EQ(frontEnd.calls, std::vector<std::string>{"prepare plot"});

    TStormTexts badR = kExample;
    badR.r = "1.5";
    EXPECT_THROW(Run(badR, TExportChoice{}), EAbort);
    EXPECT_EQ(frontEnd.messages.str(), "r值超出取值范围！\n");
    EXPECT_EQ(Read("raindata.txt"), "old");
    EXPECT_FALSE(fs::exists(dir / "s.csv"));
}

TEST_F(RunStorm, ASummaryThatCannotBeShownLeavesEveryFileAsItWas)
{
    std::ofstream(dir / "raindata.txt", std::ios::binary) << "old";
    frontEnd.failSummary = true;
    EXPECT_THROW(Run(kExample, TExportChoice{.csv = "s.csv"}), EInOutError);
    EXPECT_EQ(Read("raindata.txt"), "old");
    EXPECT_FALSE(fs::exists(dir / "s.csv"));
}

}  // namespace
}  // namespace chicago
