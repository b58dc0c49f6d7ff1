// chicago-storm-fit --report, run as a user runs it and read back through
// poppler-utils (skipped where they are not installed).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/fit/fit_test_forms.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace chicago::fit {
namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using chicago::testing::RunChild;

bool HavePoppler() { return std::system("pdftotext -v >/dev/null 2>&1") == 0 && std::system("pdffonts -v >/dev/null 2>&1") == 0; }

std::string Squeezed(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\f')
            out += c;
    return out;
}

class FitReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("chicago-fit-report-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const TOverallFormula suzhou = testing::Overall(17.969, 18.415, 1.24, 0.785);
        std::ofstream csv(folder_ / "suzhou.csv");
        csv << "P";
        for (const double t : testing::kDurations)
            csv << ",d" << t;
        for (const double P : testing::kPeriods) {
            csv << "\n" << P;
            for (const double t : testing::kDurations) {
                char cell[32];
                std::snprintf(cell, sizeof cell, ",%.3f", testing::Round3(suzhou.Intensity(t, P)));
                csv << cell;
            }
        }
        csv << "\n";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A fit of a table Suzhou published (the formula file names its source).
    chicago::testing::TChildRun Fit(std::vector<std::string> arguments)
    {
        chicago::testing::TChildOptions options;
        options.workingDirectory = folder_;
        options.environment = {{"SOURCE_DATE_EPOCH", "1766275200"}};
        arguments.insert(arguments.end(), {"--city", "苏州市", "--authority", "苏州市气象局"});
        return RunChild(CHICAGO_FIT_PATH, arguments, options);
    }

    std::string Poppler(const std::string& command)
    {
        const fs::path out = folder_ / "poppler.txt";
        EXPECT_EQ(std::system(("cd '" + folder_.string() + "' && " + command + " > poppler.txt").c_str()), 0);
        return ReadAll(out);
    }

    fs::path folder_;
};

TEST_F(FitReport, ShowsTheThreeFormsTheirErrorsAndTheChartWithItsFontsEmbedded)
{
    const auto run = Fit({"suzhou.csv", "--unit", "mm/min", "--bands", "2-10,10-100", "--out", "f.toml", "--report",
                          "r.pdf", "--city", "苏州市"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string pdf = ReadAll(folder_ / "r.pdf");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // The same report again gives the same bytes.
    ASSERT_EQ(Fit({"suzhou.csv", "--unit", "mm/min", "--bands", "2-10,10-100", "--out", "f.toml", "--report", "r2.pdf",
                   "--city", "苏州市"})
                  .status,
              0);
    EXPECT_TRUE(ReadAll(folder_ / "r2.pdf") == pdf);
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts) are not installed: the report's text is not read back";
    const std::string text = Squeezed(Poppler("pdftotext -layout r.pdf -"));
    for (const char* expected :
         {"暴雨强度公式拟合报告", "资料：suzhou.csv（mm/min），11个历时×8个重现期；苏州市",
          "总公式q=A(1+clgP)/(t+b)^n：A=2999.225L/(s·ha)", "区间参数公式", "2≤P<10：", "10≤P≤100：",
          "单一重现期公式q=A/(t+b)^n：", "2–20平均", "满足满足满足", "P=100年", "历时t（分钟）", "第1页/共2页",
          // the sign-off left to fill by hand, dated the day it is made
          "项目名称编制单位报告编号日期2025-12-21编制校核审核", "项目编号日期2025-12-21编制校核审核"})
        EXPECT_NE(text.find(Squeezed(expected)), std::string::npos) << expected << "\n" << text;
    // Every row of the single-return-period table, with its A.
    const std::string toml = ReadAll(folder_ / "f.toml");
    for (const double P : testing::kPeriods) {
        const std::size_t at = toml.find("[[single]]           # q = A/(t + b)^n\nP = " + ShortNumber(P) + "\n");
        ASSERT_NE(at, std::string::npos);
        const double A = std::stod(toml.substr(toml.find("A = ", at) + 4));
        char row[64];
        std::snprintf(row, sizeof row, "%s%.3f", ShortNumber(P).c_str(), A);
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
    const std::string fonts = Poppler("pdffonts r.pdf");
    std::istringstream lines(fonts);
    std::string line;
    int embedded = 0;
    for (int k = 0; std::getline(lines, line); ++k)
        if (k >= 2) {
            EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
            ++embedded;
        }
    EXPECT_GT(embedded, 0);
}

// The sign-off of the design report, from the same --report-info file.
TEST_F(FitReport, CarriesTheSignOffOfItsInfoFile)
{
    std::ofstream(folder_ / "info.toml") << "[report]\nproject = \"某某路雨水管道工程\"\n"
                                            "organisation = \"某某市政设计研究院\"\nprepared_by = \"张三\"\n"
                                            "number = \"NH-2026-01\"\ndate = 2026-12-21\n";
    const auto run = Fit({"suzhou.csv", "--unit", "mm/min", "--out", "f.toml", "--report", "r.pdf", "--report-info",
                          "info.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Without a report, and with a file that is no sign-off: usage errors.
    EXPECT_EQ(Fit({"suzhou.csv", "--unit", "mm/min", "--report-info", "info.toml"}).status, 2);
    std::ofstream(folder_ / "bad.toml") << "[report]\nproject = 3\n";
    const auto bad = Fit({"suzhou.csv", "--unit", "mm/min", "--report", "b.pdf", "--report-info", "bad.toml"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--report-info: "), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(folder_ / "b.pdf"));
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed: the report's text is not read back";
    const std::string text = Squeezed(Poppler("pdftotext -layout r.pdf -"));
    for (const char* expected : {"项目名称某某路雨水管道工程编制单位某某市政设计研究院报告编号NH-2026-01日期2026-12-21编制张三校核审核",
                                 "项目某某路雨水管道工程编号NH-2026-01日期2026-12-21编制张三校核审核"})
        EXPECT_NE(text.find(Squeezed(expected)), std::string::npos) << expected << "\n" << text;
}

TEST_F(FitReport, AFitThatFailsMakesNoReport)
{
    std::ofstream(folder_ / "rising.csv") << "P,d5,d10,d20,d40\n2,1,2,3,4\n5,2,3,4,5\n10,3,4,5,6\n";
    const auto run = Fit({"rising.csv", "--unit", "mm/min", "--report", "r.pdf"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "r.pdf"));
}

}  // namespace
}  // namespace chicago::fit
