// The report's sign-off file ([report] of a TOML file) and the date it
// defaults to.
#include "report_model/report_info.h"

#include <gtest/gtest.h>

namespace chicago {
namespace {

TEST(ReportInfo, ReadsEveryKeyAndLeavesOutTheMissingOnes)
{
    const TReportInfo info = ParseReportInfo(R"([report]
project = "某某路雨水管道工程"
organisation = "某某市政设计研究院"
prepared_by = "张三"
checked_by = "李四"
approved_by = "王五"
number = "JS-2026-017"
date = "2026年12月21日"
r_basis = "本地 30 年资料的雨峰位置"
)",
                                             "info.toml");
    EXPECT_EQ(info.project, "某某路雨水管道工程");
    EXPECT_EQ(info.organisation, "某某市政设计研究院");
    EXPECT_EQ(info.preparedBy, "张三");
    EXPECT_EQ(info.checkedBy, "李四");
    EXPECT_EQ(info.approvedBy, "王五");
    EXPECT_EQ(info.number, "JS-2026-017");
    EXPECT_EQ(info.date, "2026年12月21日");
    EXPECT_EQ(info.rBasis, "本地 30 年资料的雨峰位置");

    const TReportInfo some = ParseReportInfo("[report]\nnumber = 17\ndate = 2026-03-04\n", "some.toml");
    EXPECT_EQ(some.number, "17") << "a whole number as a number";
    EXPECT_EQ(some.date, "2026-03-04") << "a TOML date as its day";
    EXPECT_TRUE(some.project.empty() && some.preparedBy.empty() && some.rBasis.empty());
    EXPECT_TRUE(ParseReportInfo("[report]\n", "empty.toml").project.empty());
}

TEST(ReportInfo, RefusesWhatDoesNotFollowTheLayoutNamingFileAndKey)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"project = \"x\"\n", "f.toml: no [report] table"},
        {"[report]\nprojekt = \"x\"\n",
         "f.toml: [report] projekt: no such key (the keys are project, organisation, prepared_by, checked_by, "
         "approved_by, number, date, r_basis)"},
        {"[report]\nproject = 3\n", "f.toml: [report] project: a text in quotes is needed"},
        {"[report]\nnumber = 1.5\n", "f.toml: [report] number: a text or a whole number is needed"},
        {"[report]\ndate = 12\n", "f.toml: [report] date: a text or a date (2026-12-21) is needed"},
        {"[report]\nchecked_by = [\"a\", \"b\"]\n", "f.toml: [report] checked_by: a text in quotes is needed"},
        {"[report]\nproject = \"x\n", "f.toml: line 2: "},
    };
    for (const auto& c : cases) {
        try {
            ParseReportInfo(c.text, "f.toml");
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const EReportInfo& e) {
            EXPECT_EQ(e.message().substr(0, std::string(c.message).size()), c.message) << e.message();
        }
    }
    EXPECT_THROW(ReadReportInfoFile("/nonexistent/info.toml"), EReportInfo);
}

TEST(ReportDate, IsTheUtcDayOfTheSeconds)
{
    const struct {
        std::int64_t seconds;
        const char* date;
    } cases[] = {
        {0, "1970-01-01"},
        {-1, "1969-12-31"},
        {951782400, "2000-02-29"},
        {1780000000, "2026-05-28"},  // 20:26:40 UTC, already 29 May in Shanghai
        {1798761599, "2026-12-31"},
        {1798761600, "2027-01-01"},
        {253402300799, "9999-12-31"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportDate(c.seconds), c.date) << c.seconds;
}

}  // namespace
}  // namespace chicago
