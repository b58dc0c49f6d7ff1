// chicago-storm-fit --records --report: the record's pages, run as a user
// runs it on the Görlitz record and read back through poppler-utils.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using chicago::testing::RunChild;

std::string Squeezed(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\f')
            out += c;
    return out;
}

TEST(RecordReport, ShowsTheRecordItsSamplesChartsBandAndPeakRatioInOneFace)
{
    if (!fs::exists(CHICAGO_GOERLITZ_RECORD))
        GTEST_SKIP() << "the Görlitz record is not at " << CHICAGO_GOERLITZ_RECORD << " (CHICAGO_GOERLITZ_RECORD)";
    const fs::path folder = fs::temp_directory_path() / ("chicago-record-report-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    chicago::testing::TChildOptions options;
    options.workingDirectory = folder;
    options.environment = {{"SOURCE_DATE_EPOCH", "1766275200"}};
    const auto fit = [&](const char* pdf) {
        return RunChild(CHICAGO_FIT_PATH,
                        {"--records", CHICAGO_GOERLITZ_RECORD, "--out", "f.toml", "--report", pdf, "--bootstrap",
                         "200", "--station", "Görlitz 01684", "--city", "Görlitz", "--authority", "DWD"},
                        options);
    };
    const auto run = fit("r.pdf");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(fit("r2.pdf").status, 0);
    EXPECT_TRUE(ReadAll(folder / "r.pdf") == ReadAll(folder / "r2.pdf"));
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0 || std::system("pdffonts -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts) are not installed: the report's text is not read back";
    ASSERT_EQ(std::system(("cd '" + folder.string() + "' && pdftotext -layout r.pdf r.txt && pdffonts r.pdf > fonts.txt")
                              .c_str()),
              0);
    const std::string text = Squeezed(ReadAll(folder / "r.txt"));
    const std::string toml = ReadAll(folder / "f.toml");
    const std::string r = toml.substr(toml.find("\nr = ") + 5, 6);
    for (const std::string& expected : std::vector<std::string>{"4雨量记录", "站点：Görlitz01684；记录1991-01-0100:00至2020-12-3123:55，步长5分钟",
          "199157.3否", "采用28年（共30年）", "5样本（各历时最大10个", "年最大值法", "115.94",
          "6频率曲线（pearson3，moments；阴影为200次自助重抽样的90%置信带）", "t=180分钟（雨量mm）",
          "重现期P（年）", "7暴雨强度表i（mm/min）", "90%置信带下限与上限", "8雨峰位置系数r", "r" + r})
        EXPECT_NE(text.find(Squeezed(expected)), std::string::npos) << expected << "\n" << text;
    std::istringstream fonts(ReadAll(folder / "fonts.txt"));
    std::string line;
    int faces = 0;
    for (int k = 0; std::getline(fonts, line); ++k)
        if (k >= 2) {
            EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
            ++faces;
        }
    EXPECT_EQ(faces, 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace chicago
