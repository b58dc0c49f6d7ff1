// The design report as BuildDesignReport hands it to the pages: the storm's
// rows and what the front end gives, viewed from the model that owns them,
// the run's warnings in the command line's order, and the formula it names.
#include "report_model/design_report_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storm/running_depth.h"
#include "storm/series.h"

namespace chicago {
namespace {

class DesignReportModel : public ::testing::Test {
protected:
    explicit DesignReportModel(TExportSettings settings = {0, 1.5, ParseStormTime("2026-07-01 14:00")})
        : rows(settings, 10)
    {
        storm.parameters = ReadStormParameters(texts, nullptr, ".");
        storm.series = BuildChicagoSeries(storm.parameters);
        storm.total = RunningDepths(storm.series).back();
        rows.Prepare(storm.parameters, storm.series);
        rows.Finish(storm);
    }

    // An input of its own, gone once the model is built.
    TDesignReportInput Input() const
    {
        TDesignReportInput input{.texts = texts, .summary = "summary", .decimalSeparator = ",", .version = "9.9.9"};
        input.info.project = "某某路雨水管道";
        input.info.rBasis = "雨峰位置";
        return input;
    }

    const TStormTexts texts{" 1000 ", "10", "1", "0.5", "10", "120", "0.4"};
    TGeneratedStorm storm;
    TReportRows rows;
};

TEST_F(DesignReportModel, ViewsTheRowsAndAnInputItOwns)
{
    const TDesignReportModel model = BuildDesignReport(rows, storm, Input());
    const TDesignReport& r = model.Report();
    EXPECT_EQ(r.texts[0].View(), " 1000 ");
    EXPECT_EQ(r.texts[5].View(), "120");
    EXPECT_EQ(r.summary.View(), "summary");
    EXPECT_EQ(r.decimalSeparator.View(), ",");
    EXPECT_EQ(r.version.View(), "9.9.9");
    EXPECT_EQ(r.info.project.View(), "某某路雨水管道");
    EXPECT_EQ(r.info.rBasis.View(), "雨峰位置");
    EXPECT_TRUE(r.info.date.View().empty());

    EXPECT_EQ(r.parameters.T, 120);
    EXPECT_EQ(r.scale, 1.5);
    EXPECT_EQ(r.step, 10);
    EXPECT_EQ(r.Points().data(), rows.Points().Intensity().data());
    EXPECT_EQ(r.Points().size(), 121u);
    EXPECT_EQ(r.BlockDepth().size(), 12u);
    EXPECT_EQ(r.BlockCheck().data(), rows.Blocks().IdfTable().data());
    EXPECT_EQ(r.IntensityTable().size(), rows.IntensityTable().size());
    EXPECT_EQ(r.ClockTime(0), "2026-07-01 14:00");
    EXPECT_EQ(r.ClockTime(120), "2026-07-01 16:00");
    EXPECT_EQ(r.formula, nullptr);
    EXPECT_TRUE(r.Warnings().empty());
}

TEST_F(DesignReportModel, GivesTheRunsWarningsInTheCommandLinesOrder)
{
    TDesignReportInput input = Input();
    input.mmPerMinuteA = TMmPerMinuteA{"17.969", "3000.823"};
    input.negativeRain = TNegativeRain{3, 2, 121, true};
    const TDesignReportModel model = BuildDesignReport(rows, storm, std::move(input));
    const std::span<const TReportText> warnings = model.Report().Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].View().find("A = 17.969 小于 100"), 0u) << warnings[0].View();
    EXPECT_NE(warnings[0].View().find("A = 167 × A₁ = 3000.823"), std::string_view::npos);
    EXPECT_EQ(warnings[1].View().find("雨强在第 3 分钟为负，121 个逐分钟值中共 2 个为负"), 0u) << warnings[1].View();
}

TEST_F(DesignReportModel, NamesTheFormulaItWasMadeWith)
{
    TDesignReportInput input = Input();
    TResolvedFormula formula;
    formula.source.city = "苏州市";
    formula.source.year = 2025;
    formula.formText = "总公式（mm/min）";
    input.formula = formula;
    const TDesignReportModel model = BuildDesignReport(rows, storm, std::move(input));
    const TResolvedFormula* named = model.Report().formula;
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->source.city, "苏州市");
    EXPECT_EQ(named->source.year, 2025);
    EXPECT_EQ(named->formText, "总公式（mm/min）");
}

}  // namespace
}  // namespace chicago
