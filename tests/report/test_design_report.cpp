// The design report laid out from its rows, as both front ends hand them
// over: the same bytes for the same report, its creation date its own, and
// the file's table of offsets right after the date is written in.
#include <cstdint>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "report_model/design_report_model.h"
#include "report/design_report.h"
#include "storm/running_depth.h"
#include "storm/series.h"
#include "tests/support/pdf_offsets.h"

namespace chicago {
namespace {

class DesignReport : public ::testing::Test {
protected:
    DesignReport()
    {
        storm.parameters = ReadStormParameters(texts, nullptr, ".");
        storm.series = BuildChicagoSeries(storm.parameters);
        storm.total = RunningDepths(storm.series).back();
        rows.Prepare(storm.parameters, storm.series);
        rows.Finish(storm);
    }

    // The report with the sign-off's date given, so that the pages do not
    // show the creation date's day.
    std::string Pdf(std::int64_t creationTime) const
    {
        TReportInfo info;
        info.date = "2026-12-21";
        const TDesignReportModel model = BuildDesignReport(
            rows, storm, {.texts = texts, .summary = summary, .decimalSeparator = ".", .version = "1.0.0", .info = info});
        return DesignReportPdf(model.Report(), creationTime);
    }

    const TStormTexts texts{"1000", "10", "1", "0.5", "10", "120", "0.4"};
    const std::string summary = "summary";
    TGeneratedStorm storm;
    TReportRows rows{TExportSettings{}, 5};
};

TEST_F(DesignReport, IsTheSameBytesForTheSameReportButItsDate)
{
    const std::string first = Pdf(1780000000);
    ASSERT_EQ(first.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(Pdf(1780000000), first);
    EXPECT_NE(first.find("/CreationDate (D:20260528202640Z)"), std::string::npos);
    EXPECT_TRUE(chicago::testing::OffsetsPointAtTheirObjects(first));

    const std::string later = Pdf(4102444800);  // 2100-01-01 00:00 UTC
    EXPECT_NE(later.find("/CreationDate (D:21000101000000Z)"), std::string::npos);
    EXPECT_TRUE(chicago::testing::OffsetsPointAtTheirObjects(later));
    const std::regex date(R"(/CreationDate \(D:[0-9]{14}Z\))");
    EXPECT_EQ(std::regex_replace(later, date, "DATE"), std::regex_replace(first, date, "DATE"));
}

}  // namespace
}  // namespace chicago
