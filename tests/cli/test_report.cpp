// The design report (--report FILE.pdf), read back as a reader of the page
// would: its text through poppler's pdftotext, its fonts through pdffonts,
// its pages through pdfinfo. Where poppler-utils are not installed these
// tests say so and are skipped.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "report/design_report.h"
#include "cli/plot.h"
#include "report_model/design_report_model.h"
#include "generate/storm_run.h"
#include "storm/four_decimals.h"
#include "generate/result_view.h"
#include "storm/parameters.h"
#include "tests/cli/in_process_cli.h"
#include "tests/support/child_process.h"
#include "tests/support/export_text.h"
#include "tests/support/pdf_offsets.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

using chicago::testing::CrLfLines;
using chicago::testing::ReadAll;
using chicago::testing::ReadNumber;
using chicago::testing::RunChild;
using chicago::testing::Split;

// The picture module of this build lies beside the program.
const bool kPlotModuleFound = (SetPlotModuleFolder(CHICAGO_PLOT_MODULE_DIR), true);

// ---- reading the PDF back --------------------------------------------------

// A program of poppler-utils on the PATH, or nothing.
std::optional<fs::path> Poppler(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

#define REQUIRE_POPPLER()                                                                               \
    do {                                                                                                \
        if (!Poppler("pdftotext") || !Poppler("pdffonts") || !Poppler("pdfinfo"))                       \
            GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts, pdfinfo) are not installed: "          \
                            "the report is not read back";                                              \
    } while (false)

std::string Poppler(const std::string& tool, const std::vector<std::string>& args)
{
    const chicago::testing::TChildRun run = RunChild(*Poppler(tool), args);
    EXPECT_EQ(run.status, 0) << tool << ": " << run.err;
    return run.out;
}

// The text of every page as pdftotext -layout lays it out, page by page.
std::vector<std::string> PagesText(const std::string& pdf)
{
    const std::string text = Poppler("pdftotext", {"-layout", pdf, "-"});
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
        pages.push_back(text.substr(from, feed - from));
    return pages;
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

std::vector<std::vector<std::string>> TokenLines(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Tokens(line));
    return lines;
}

// The text without any white space (pdftotext spaces Chinese as it likes).
std::string Squeezed(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

// A whole number written in digits alone.
std::optional<long long> Whole(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

int PageCount(const std::string& pdf)
{
    const std::string info = Poppler("pdfinfo", {pdf});
    std::smatch m;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// ---- the values the exports give ---------------------------------------------

std::string WithSeparator(std::string text, const std::string& sep)
{
    if (const std::size_t dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, sep);
    return text;
}

std::string Decimals2(double v, const std::string& sep)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
    return WithSeparator(std::string(buffer, end), sep);
}

std::string Significant6(double v, const std::string& sep)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return WithSeparator(buffer, sep);
}

std::vector<std::vector<std::string>> CsvRows(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = CrLfLines(ReadAll(path));
    for (std::size_t k = 1; k < lines.size(); ++k)
        rows.push_back(Split(lines[k], ','));
    return rows;
}

// The rows of the report's check, from the IDF tables of the points and of
// the blocks: d, D(d), then window depth, start and ratio of each, "—"
// where a table has no such duration.
std::vector<std::vector<std::string>> ExpectedCheck(const std::string& pointsCsv, const std::string& blocksCsv,
                                                    const std::string& sep)
{
    std::map<long long, std::vector<std::string>> points, blocks;
    std::map<long long, std::string> formula;
    for (auto* table : {&points, &blocks})
        for (const std::vector<std::string>& f : CsvRows(table == &points ? pointsCsv : blocksCsv)) {
            const long long d = std::stoll(f[0]);
            formula[d] = FormatFourDecimals(ReadNumber(f[1]), sep);
            (*table)[d] = {FormatFourDecimals(ReadNumber(f[2]), sep), f[3], FormatFourDecimals(ReadNumber(f[4]), sep)};
        }
    std::vector<std::vector<std::string>> rows;
    for (const auto& [d, depth] : formula) {
        std::vector<std::string> row{std::to_string(d), depth};
        for (auto* table : {&points, &blocks}) {
            const auto found = table->find(d);
            const std::vector<std::string> none(3, "—");
            const std::vector<std::string>& cells = found != table->end() ? found->second : none;
            row.insert(row.end(), cells.begin(), cells.end());
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows of the report's block table from the block CSV: k, start, end,
// the clock time where dated, mm/min, mm/h, depth, cumulative.
std::vector<std::vector<std::string>> ExpectedBlocks(const std::string& blocksCsv, const std::string& sep)
{
    std::vector<std::vector<std::string>> rows;
    long long k = 0;
    for (std::vector<std::string> f : CsvRows(blocksCsv)) {
        std::vector<std::string> row{std::to_string(++k)};
        if (f.size() == 7) {  // time first: "2026-07-01T14:00"
            const std::string time = f[0];
            f.erase(f.begin());
            row.insert(row.end(), {f[0], f[1], time.substr(0, 10), time.substr(11)});
        } else {
            row.insert(row.end(), {f[0], f[1]});
        }
        row.insert(row.end(), {FormatFourDecimals(ReadNumber(f[2]), sep), Decimals2(ReadNumber(f[3]), sep),
                               FormatFourDecimals(ReadNumber(f[4]), sep), FormatFourDecimals(ReadNumber(f[5]), sep)});
        rows.push_back(row);
    }
    return rows;
}

// Where each wanted line is among lines, in order (each found after the one
// before it); -1 for one not found.
std::vector<long> FindInOrder(const std::vector<std::vector<std::string>>& lines,
                              const std::vector<std::vector<std::string>>& wanted)
{
    std::vector<long> at;
    std::size_t from = 0;
    for (const std::vector<std::string>& w : wanted) {
        const auto found = std::find(lines.begin() + static_cast<long>(from), lines.end(), w);
        if (found == lines.end()) {
            at.push_back(-1);
            continue;
        }
        at.push_back(found - lines.begin());
        from = static_cast<std::size_t>(found - lines.begin()) + 1;
    }
    return at;
}

class Report : public chicago::testing::InProcessCli {
protected:
    // Runs the command line with the storm after the options; the run must
    // succeed.
    void RunStorm(std::vector<std::string> args, const std::vector<std::string>& texts, const std::string& sep = ".")
    {
        args.insert(args.begin(), {"--dir", dir.string()});
        args.insert(args.end(), texts.begin(), texts.end());
        ASSERT_EQ(Run(args, sep), 0) << err_;
    }
};

// ---- the report says what the exports say -----------------------------------

struct TAgreementCase {
    const char* name;
    std::vector<std::string> texts;   // A b c n P T r
    std::vector<std::string> shape;   // --step, --scale, --start, --smooth as given to every run
    std::string step;                 // the report's blocks
    std::string separator;
    std::string a1;                   // A1 = A/167 as the report writes it
    int pages;
};

class ReportAgreement : public Report, public ::testing::WithParamInterface<TAgreementCase> {};

TEST_P(ReportAgreement, ShowsTheExportsValues)
{
    REQUIRE_POPPLER();
    const TAgreementCase& c = GetParam();
    const std::string& sep = c.separator;
    std::vector<std::string> withStep = c.shape;
    if (std::find(withStep.begin(), withStep.end(), "--step") == withStep.end())
        withStep.insert(withStep.end(), {"--step", c.step});
    std::vector<std::string> noStep;
    for (std::size_t k = 0; k < c.shape.size(); ++k) {
        if (c.shape[k] == "--step")
            ++k;
        else
            noStep.push_back(c.shape[k]);
    }
    std::vector<std::string> report = c.shape;
    report.insert(report.end(), {"--report", Path("r.pdf")});
    RunStorm(report, c.texts, sep);
    const std::string summary = out_;
    std::vector<std::string> blocks = withStep;
    blocks.insert(blocks.end(), {"--csv", Path("b.csv"), "--idf-table", Path("bidf.csv")});
    RunStorm(blocks, c.texts, sep);
    std::vector<std::string> points = noStep;
    points.insert(points.end(), {"--idf-table", Path("pidf.csv")});
    RunStorm(points, c.texts, sep);
    EXPECT_EQ(out_, summary) << "one storm in all three runs";

    const std::vector<std::string> pages = PagesText(Path("r.pdf"));
    std::string all;
    for (const std::string& page : pages)
        all += page;
    const std::string squeezed = Squeezed(all);
    const std::vector<std::vector<std::string>> lines = TokenLines(all);

    // The coefficients put into the formula in both forms, and a.
    // (pdftotext sets a fraction's numerator and denominator on lines of
    // their own.)
    const auto& t = c.texts;
    EXPECT_NE(squeezed.find(t[0] + "·(1+" + t[2] + "·lgP)"), std::string::npos) << "the window's form with A, c";
    EXPECT_NE(squeezed.find("167·(t+" + t[1] + ")" + t[3]), std::string::npos) << "with b, n";
    const TStormParameters params =
        ReadStormParameters({t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, [](const std::string&) {}, sep);
    EXPECT_NE(squeezed.find("=" + Significant6(params.IntensityCoefficient, sep) + "mm/min·minn,i="), std::string::npos)
        << "a with its unit";
    EXPECT_NE(squeezed.find("A1=A/167=" + t[0] + "/167=" + c.a1), std::string::npos) << "the mm/min form's A1";
    EXPECT_NE(squeezed.find(c.a1 + "·(1+" + t[2] + "·lgP)"), std::string::npos) << "A1 put in";
    EXPECT_NE(squeezed.find(t[0] + "·(1+" + t[2] + "·lg" + t[4] + ")"), std::string::npos) << "a with P put in";

    // The total of the summary, the formula's depth of the whole storm.
    const std::size_t totalAt = summary.find("累计雨量为");
    ASSERT_NE(totalAt, std::string::npos) << summary;
    const std::string total = summary.substr(totalAt + 15, summary.find("毫米") - totalAt - 15);
    EXPECT_NE(squeezed.find("累计雨量（摘要，逐分钟点值之和）" + total + "mm"), std::string::npos) << total;
    const std::vector<std::vector<std::string>> idf = CsvRows(Path("bidf.csv"));
    const std::string fdT = FormatFourDecimals(ReadNumber(idf.back()[1]), sep);
    const bool scaled = std::find(c.shape.begin(), c.shape.end(), "--scale") != c.shape.end();
    // (The fraction a·T over (T + b)^n stands on the lines above and below.)
    EXPECT_NE(squeezed.find(std::string(scaled ? "F·D(T)=F·" : "D(T)=") + "=" + fdT + "mm"), std::string::npos)
        << fdT << (scaled ? ", F on both sides" : "");
    EXPECT_NE(squeezed.find("摘要：" + Squeezed(summary)), std::string::npos);

    // Every row of the check and of the block table, in order.
    const auto expectFound = [&](const std::vector<std::vector<std::string>>& wanted, const char* what) {
        const std::vector<long> at = FindInOrder(lines, wanted);
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            std::string row;
            for (const std::string& cell : wanted[k])
                row += cell + ' ';
            EXPECT_GE(at[k], 0) << what << " row not in the report: " << row;
        }
    };
    expectFound(ExpectedCheck(Path("pidf.csv"), Path("bidf.csv"), sep), "check");
    expectFound(ExpectedBlocks(Path("b.csv"), sep), "block");

    EXPECT_EQ(PageCount(Path("r.pdf")), c.pages);
    EXPECT_EQ(static_cast<int>(pages.size()), c.pages);

    // Every font the pages use travels with them.
    const std::string fonts = Poppler("pdffonts", {Path("r.pdf")});
    std::istringstream in(fonts);
    int listed = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0)
            continue;
        const std::vector<std::string> f = Tokens(line);
        ASSERT_GE(f.size(), 7u) << line;
        EXPECT_EQ(f[f.size() - 5], "yes") << "not embedded: " << line;
        ++listed;
    }
    EXPECT_GE(listed, 1) << fonts;
}

INSTANTIATE_TEST_SUITE_P(
    Storms, ReportAgreement,
    ::testing::Values(
        TAgreementCase{"Readme", {"1000", "10", "1", "0.5", "10", "120", "0.4"}, {}, "5", ".", "5.98802", 3},
        // Suzhou's 2025 formula for a day's storm, its A1 = 17.969 published.
        TAgreementCase{"Suzhou1440", {"3000.823", "18.415", "1.24", "0.785", "10", "1440", "0.77"}, {}, "5", ".",
                       "17.969", 9},
        TAgreementCase{"ScaledAndDated",
                       {"1000", "10", "1", "0.5", "10", "120", "0.4"},
                       {"--scale", "1.2", "--start", "2026-07-01 14:00"},
                       "5", ".", "5.98802", 3},
        TAgreementCase{"SmoothedTenMinuteSteps",
                       {"1000", "10", "1", "0.5", "10", "120", "0.4"},
                       {"--smooth", "--step", "10"},
                       "10", ".", "5.98802", 3},
        // No whole number of 5-minute blocks: 1-minute blocks.
        TAgreementCase{"MinuteBlocks", {"1000", "10", "1", "0.5", "10", "12", "0.4"}, {}, "1", ".", "5.98802", 3},
        TAgreementCase{"DecimalComma",
                       {"1000", "10", "1", "0,5", "10", "60", "0,4"},
                       {"--scale", "1,5"},
                       "5", ",", "5,98802", 3}),
    [](const ::testing::TestParamInfo<TAgreementCase>& info) { return info.param.name; });

// ---- the pages ---------------------------------------------------------------

struct TPagesCase {
    const char* name;
    std::string T, step;
    bool all;
    std::size_t blocks;
    bool cut;  // the table keeps its first and last page only
};

class ReportPages : public Report, public ::testing::WithParamInterface<TPagesCase> {};

// Every block is on a page under the table's header, once and in order;
// every page but the last of the table is full; the pages are numbered
// "第 k 页 / 共 N 页" with N the pages the file has.
TEST_P(ReportPages, HoldEveryBlockOnceUnderItsHeader)
{
    REQUIRE_POPPLER();
    const TPagesCase& c = GetParam();
    std::vector<std::string> args{"--report", Path("r.pdf"), "--step", c.step};
    if (c.all)
        args.push_back("--report-all-blocks");
    RunStorm(args, {"1000", "10", "1", "0.5", "10", c.T, "0.4"});
    const std::vector<std::string> pages = PagesText(Path("r.pdf"));
    const int n = PageCount(Path("r.pdf"));
    ASSERT_EQ(static_cast<int>(pages.size()), n);

    std::vector<long long> numbers;      // the block numbers, in the order of the pages
    std::vector<std::size_t> perPage;    // block rows on each page that has any
    bool sawNote = false;
    for (int k = 0; k < n; ++k) {
        const std::string& page = pages[static_cast<std::size_t>(k)];
        EXPECT_NE(Squeezed(page).find("第" + std::to_string(k + 1) + "页/共" + std::to_string(n) + "页"),
                  std::string::npos)
            << "page " << k + 1;
        std::size_t rows = 0;
        const long long step = std::stoll(c.step);
        for (const std::vector<std::string>& f : TokenLines(page)) {
            // k, start, end and four numbers with decimals: a block's row.
            if (f.size() != 7 || !Whole(f[0]) || !Whole(f[1]) || !Whole(f[2]) ||
                f[6].find('.') == std::string::npos)
                continue;
            EXPECT_EQ(*Whole(f[1]), (*Whole(f[0]) - 1) * step) << page;
            EXPECT_EQ(*Whole(f[2]), *Whole(f[1]) + step) << page;
            numbers.push_back(*Whole(f[0]));
            ++rows;
        }
        if (rows == 0)
            continue;
        EXPECT_NE(page.find("(mm/min)"), std::string::npos) << "page " << k + 1 << " has blocks but no header";
        perPage.push_back(rows);
        sawNote = sawNote || Squeezed(page).find("时段未列出（共" + std::to_string(c.blocks) + "个时段）") !=
                                 std::string::npos;
    }
    ASSERT_FALSE(perPage.empty());
    if (!c.cut) {
        ASSERT_EQ(numbers.size(), c.blocks);
        for (std::size_t k = 0; k < numbers.size(); ++k)
            ASSERT_EQ(numbers[k], static_cast<long long>(k) + 1) << "block rows lost or repeated";
        // Full pages between the first (which begins with the heading) and
        // the last; the table's pages are the last ones.
        for (std::size_t k = 1; k + 1 < perPage.size(); ++k)
            EXPECT_EQ(perPage[k], perPage[1]) << "table page " << k + 1;
        if (perPage.size() > 2) {
            EXPECT_LT(perPage.front(), perPage[1]);
            EXPECT_LE(perPage.back(), perPage[1]);
        }
        EXPECT_FALSE(sawNote);
    } else {
        ASSERT_EQ(perPage.size(), 2u) << "the first and the last page of the table";
        const std::size_t first = perPage[0], last = perPage[1];
        EXPECT_LT(first, last) << "the first page has the heading and the line about the rest";
        for (std::size_t k = 0; k < first; ++k)
            EXPECT_EQ(numbers[k], static_cast<long long>(k) + 1);
        for (std::size_t k = 0; k < last; ++k)
            EXPECT_EQ(numbers[first + k], static_cast<long long>(c.blocks - last + k) + 1);
        EXPECT_NE(Squeezed(pages[static_cast<std::size_t>(n - 2)])
                      .find("第" + std::to_string(first + 1) + "至" + std::to_string(c.blocks - last) +
                            "时段未列出（共" + std::to_string(c.blocks) + "个时段）"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReportPages,
    ::testing::Values(TPagesCase{"OnePage", "120", "5", false, 24, false},
                      TPagesCase{"ADayOfMinutes", "1440", "1", false, 1440, false},
                      TPagesCase{"LongStormCut", "10000", "5", false, 2000, true},
                      TPagesCase{"LongStormListed", "10000", "1", true, 10000, false}),
    [](const ::testing::TestParamInfo<TPagesCase>& info) { return info.param.name; });

// Every word of the pages lies inside the margins, for storms whose texts
// and numbers are as long as the rules allow.
TEST_F(Report, NothingRunsOffThePage)
{
    REQUIRE_POPPLER();
    const std::string longA = "1" + std::string(300, '0') + "." + std::string(2000, '0') + "1";
    // A sign-off of long texts (each key's value 60 times over, on page 1
    // and at every foot), with the warnings of an A of mm/min size and n > 1.
    std::string info = "[report]\n";
    for (const char* key : {"project", "organisation", "prepared_by", "checked_by", "approved_by", "number", "date",
                            "r_basis"}) {
        std::string value;
        for (int k = 0; k < 60; ++k)
            value += "某某路雨水管道工程JS-2026";
        info += std::string(key) + " = \"" + value + "\"\n";
    }
    { std::ofstream(Path("info.toml"), std::ios::binary) << info; }
    const std::vector<std::vector<std::string>> storms = {
        {"--report-info", Path("info.toml"), "20", "5", "1", "1.1", "10", "1440", "0.4"},
        {"--start", "2026-07-01 14:00", "1e300", "10", "1", "0.5", "10", "120", "0.4"},
        {longA, "10", "1", "0.5", "10", "60", "0.4"},
        {"-1000", "5.5", "-0.3", "-0.5", "10", "120", "0.5"},
        {"1e-300", "10", "1", "0.5", "1e-300", "60", "1"},
        {"--step", "1", "1000", "10", "1", "0.5", "10", "99999", "0"},
    };
    const double left = 56.7, right = 595.276 - 56.7, bottom = 841.89;
    for (const std::vector<std::string>& storm : storms) {
        std::vector<std::string> args{"--dir", dir.string(), "--report", Path("r.pdf")};
        args.insert(args.end(), storm.begin(), storm.end());
        ASSERT_EQ(Run(args), 0) << storm[storm.size() - 7] << ": " << err_;
        const std::string boxes = Poppler("pdftotext", {"-bbox", Path("r.pdf"), "-"});
        const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">");
        int words = 0;
        for (auto m = std::sregex_iterator(boxes.begin(), boxes.end(), word); m != std::sregex_iterator(); ++m) {
            const double x0 = std::stod((*m)[1]), y0 = std::stod((*m)[2]), x1 = std::stod((*m)[3]),
                         y1 = std::stod((*m)[4]);
            EXPECT_TRUE(x0 >= left - 0.5 && x1 <= right + 0.5 && y0 >= 0 && y1 <= bottom)
                << storm[storm.size() - 7] << ": a word at " << x0 << ".." << x1 << ", " << y0 << ".." << y1;
            ++words;
        }
        EXPECT_GT(words, 100);
        std::error_code ec;
        fs::remove(Path("r.pdf"), ec);
    }
}

// The same storm gives the same bytes, whatever the time zone; the date is
// SOURCE_DATE_EPOCH's, and the offsets of the file's objects still point at
// them after the date was rewritten.
TEST_F(Report, IsTheSameBytesForTheSameStorm)
{
    REQUIRE_POPPLER();
    const std::vector<std::string> storm{"--report", "r.pdf", "1000", "10", "1", "0.5", "10", "120", "0.4"};
    std::vector<std::string> files;
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/St_Johns"}) {
        const fs::path folder = dir / zone;
        fs::create_directories(folder);
        chicago::testing::TChildOptions options;
        options.workingDirectory = folder;
        options.environment = {{"TZ", zone}, {"SOURCE_DATE_EPOCH", "1780000000"}};
        const chicago::testing::TChildRun run = RunChild(CHICAGO_CLI_PATH, storm, options);
        ASSERT_EQ(run.status, 0) << run.err;
        files.push_back(ReadAll(folder / "r.pdf"));
        EXPECT_NE(Poppler("pdfinfo", {(folder / "r.pdf").string()}).find("CreationDate:    Thu May 28 20:26:40 2026 UTC"),
                  std::string::npos)
            << zone;
        // The sign-off's date is the UTC day: already 29 May in Shanghai.
        EXPECT_NE(Squeezed(PagesText((folder / "r.pdf").string()).at(0)).find("日期2026-05-28"), std::string::npos)
            << zone;
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
    // The table of offsets names where each object begins.
    EXPECT_TRUE(chicago::testing::OffsetsPointAtTheirObjects(files[1]));
}

// A page in two faces (the warning's Latin text beside the Chinese) embeds
// both; Qt orders them by a hash table, which must not take a new seed in
// each process: every run of the same storm gives the same bytes.
TEST_F(Report, InTwoFacesIsTheSameBytesInEveryProcess)
{
    const std::vector<std::string> storm{"--report", "r.pdf", "17.969", "18.415", "1.24", "0.785", "5", "180", "0.43"};
    std::vector<std::string> files;
    for (int run = 0; run < 6; ++run) {
        const fs::path folder = dir / std::to_string(run);
        fs::create_directories(folder);
        chicago::testing::TChildOptions options;
        options.workingDirectory = folder;
        options.environment = {{"SOURCE_DATE_EPOCH", "1780000000"}};
        const chicago::testing::TChildRun result = RunChild(CHICAGO_CLI_PATH, storm, options);
        ASSERT_EQ(result.status, 0) << result.err;
        files.push_back(ReadAll(folder / "r.pdf"));
    }
    ASSERT_NE(files[0].find("WenQuanYi"), std::string::npos);
    ASSERT_NE(files[0].find("DejaVu"), std::string::npos);
    for (std::size_t run = 1; run < files.size(); ++run)
        EXPECT_EQ(files[0], files[run]) << "run " << run;
}

// The result window holds its storm and links the renderer: the report it
// makes of the storm's rows is the command line's, byte for byte.
TEST_F(Report, MadeFromTheStormsRowsIsTheCommandLinesBytes)
{
    const std::array<std::string, 7> texts{"1000", "10", "1", "0.5", "10", "120", "0.4"};
    std::vector<std::string> args{"--dir", dir.string(), "--report", Path("r.pdf"), "--smooth", "--scale", "1.2",
                                  "--start", "2026-07-01 14:00"};
    args.insert(args.end(), texts.begin(), texts.end());
    ::setenv("SOURCE_DATE_EPOCH", "1780000000", 1);
    const int status = Run(args);
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(status, 0) << err_;

    // (The run above made the application the renderer needs.)
    const TExportSettings settings{0, 1.2, ParseStormTime("2026-07-01 14:00")};
    TReportRows rows(settings, 5);
    const TStormTexts fields{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]};
    TGeneratedStorm storm = BuildStorm(ReadStormParameters(fields, [](const std::string&) {}, "."), true);
    rows.Prepare(storm.parameters, storm.series);
    fs::create_directories(dir / "window");
    TFileSet files;
    WriteDataFiles(files, (dir / "window").string(), storm, ".");
    files.Commit();
    rows.Finish(storm);
    const std::string summary = SummarySentence(fields.P, fields.T, storm.total, ".");
    const TDesignReportModel model = BuildDesignReport(
        rows, storm, {.texts = fields, .summary = summary, .decimalSeparator = ".", .version = CHICAGO_VERSION});
    const std::string pdf = DesignReportPdf(model.Report(), 1780000000);
    EXPECT_TRUE(pdf == ReadAll(Path("r.pdf"))) << "the window's report differs from the command line's";
}

TEST_F(Report, EveryReturnPeriodHasItsOwn)
{
    REQUIRE_POPPLER();
    ASSERT_EQ(Run({"--dir", dir.string(), "--report", "r.pdf", "--return-periods", "2,50", "1000", "10", "1", "0.5",
                   "120", "0.4"}),
              0)
        << err_;
    for (const char* p : {"2", "50"}) {
        const std::string text = Squeezed(Poppler("pdftotext", {(dir / ("P" + std::string(p)) / "r.pdf").string(), "-"}));
        EXPECT_NE(text.find("·lg" + std::string(p) + ")"), std::string::npos) << p;
        EXPECT_NE(text.find("重现期" + std::string(p) + "年"), std::string::npos) << p;
    }
}

// ---- the sign-off, the sources, the order and the warnings -------------------

// The report of a storm as text, page by page, made with SOURCE_DATE_EPOCH
// so that its date is known.
class ReportText : public Report {
protected:
    std::vector<std::string> Pages(std::vector<std::string> args, const std::vector<std::string>& texts,
                                   const std::string& sep = ".")
    {
        args.insert(args.begin(), {"--report", Path("r.pdf")});
        ::setenv("SOURCE_DATE_EPOCH", "1780000000", 1);
        RunStorm(args, texts, sep);
        ::unsetenv("SOURCE_DATE_EPOCH");
        return PagesText(Path("r.pdf"));
    }

    void WriteInfo(const std::string& text) { std::ofstream(Path("info.toml"), std::ios::binary) << text; }
};

const std::vector<std::string> kReadme{"1000", "10", "1", "0.5", "10", "120", "0.4"};

// Page 1 holds every field, filled from the file or as a line to fill by
// hand; the foot of every page repeats them.
TEST_F(ReportText, SignOffFromTheInfoFileFilledOrEmpty)
{
    REQUIRE_POPPLER();
    const struct {
        const char* name;
        std::string file;  // empty: no --report-info
        std::string page;  // page 1, squeezed
        std::string foot;  // every page's foot, squeezed
    } cases[] = {
        {"filled",
         "[report]\nproject = \"某某路雨水管道\"\norganisation = \"某某市政设计院\"\nprepared_by = \"张三\"\n"
         "checked_by = \"李四\"\napproved_by = \"王五\"\nnumber = \"JS-17\"\ndate = 2026-12-21\n",
         "项目名称某某路雨水管道编制单位某某市政设计院报告编号JS-17日期2026-12-21编制张三校核李四审核王五",
         "项目某某路雨水管道编号JS-17日期2026-12-21编制张三校核李四审核王五"},
        {"some", "[report]\nchecked_by = \"李四\"\n",
         "项目名称编制单位报告编号日期2026-05-28编制校核李四审核",
         "项目编号日期2026-05-28编制校核李四审核"},
        {"none", "", "项目名称编制单位报告编号日期2026-05-28编制校核审核", "项目编号日期2026-05-28编制校核审核"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        if (!c.file.empty()) {
            WriteInfo(c.file);
            args = {"--report-info", Path("info.toml")};
        }
        const std::vector<std::string> pages = Pages(args, kReadme);
        ASSERT_EQ(pages.size(), 3u) << c.name;
        EXPECT_NE(Squeezed(pages[0]).find(c.page), std::string::npos) << c.name << ":\n" << pages[0];
        for (std::size_t k = 0; k < pages.size(); ++k) {
            const std::string page = Squeezed(pages[k]);
            const std::string number = "第" + std::to_string(k + 1) + "页/共3页";
            EXPECT_NE(page.find(number + c.foot), std::string::npos) << c.name << ", page " << k + 1;
        }
    }
}

TEST_F(ReportText, InfoFileThatDoesNotFollowTheLayoutIsAUsageError)
{
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"[report]\nengineer = \"x\"\n", "[report] engineer: no such key"},
        {"[report]\nproject = 1\n", "[report] project: a text in quotes is needed"},
        {"[project]\n", "no [report] table"},
        {"[report\n", "line 1: "},
    };
    for (const auto& c : cases) {
        WriteInfo(c.file);
        std::vector<std::string> args{"--dir", dir.string(), "--report", Path("r.pdf"), "--report-info",
                                      Path("info.toml")};
        args.insert(args.end(), kReadme.begin(), kReadme.end());
        EXPECT_EQ(Run(args), 2) << c.file;
        const std::string first = err_.substr(0, err_.find('\n'));
        const std::string expected = "chicago-storm-cli: --report-info: " + Path("info.toml") + ": " + c.message;
        EXPECT_EQ(first.substr(0, expected.size()), expected) << err_;
        EXPECT_FALSE(fs::exists(Path("r.pdf")));
        EXPECT_FALSE(fs::exists(Path("raindata.txt")));
    }
    std::vector<std::string> args{"--dir", dir.string(), "--report-info", Path("info.toml")};
    args.insert(args.end(), kReadme.begin(), kReadme.end());
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(err_.substr(0, err_.find('\n')), "chicago-storm-cli: --report-info goes with --report FILE.pdf");
}

// Where the formula, r and the method come from, and what computed them.
TEST_F(ReportText, NamesItsSources)
{
    REQUIRE_POPPLER();
    WriteInfo("[report]\nr_basis = \"苏州市区 1981—2020 年资料的雨峰位置\"\n");
    const std::string typed = Squeezed(Pages({"--report-info", Path("info.toml")}, kReadme).at(0));
    EXPECT_NE(typed.find("暴雨强度公式：按输入的A、b、c、n（总公式形式，未注明出处）。"), std::string::npos) << typed;
    EXPECT_NE(typed.find("雨峰位置系数r=0.4的依据：苏州市区1981—2020年资料的雨峰位置"), std::string::npos) << typed;
    EXPECT_NE(typed.find("计算方法：芝加哥雨型（Keifer与Chu，1957），即GB50014-2021《室外排水设计标准》"
                         "与《城市暴雨强度公式编制和设计暴雨雨型确定技术导则》（2014）所用的方法。"),
              std::string::npos);
    EXPECT_NE(typed.find("计算程序：芝加哥雨型生成器chicago-storm" CHICAGO_VERSION "。"), std::string::npos);
    const std::string unknown = Squeezed(Pages({}, kReadme).at(0));
    EXPECT_NE(unknown.find("雨峰位置系数r=0.4的依据：____"), std::string::npos) << "a line to fill by hand";
}

// A storm from a formula file names its source and the form taken from it.
TEST_F(ReportText, NamesTheFormulaFileItsStormComesFrom)
{
    REQUIRE_POPPLER();
    const struct {
        const char* file;
        std::vector<std::string> args;  // P T r
        const char* line;               // squeezed
        const char* A;                  // as the formula and the parameter table show it
    } cases[] = {
        {"[source]\ncity = \"苏州市\"\nauthority = \"苏州市气象局\"\ndocument = \"苏州市暴雨强度公式（2025）\"\n"
         "year = 2025\n\n[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n",
         {"10", "1440", "0.77"},
         "暴雨强度公式：苏州市，苏州市气象局《苏州市暴雨强度公式（2025）》，2025年；形式：总公式（mm/min）。",
         "3000.823"},
        {"[source]\ncity = \"深圳市\"\nzone = \"西部\"\nauthority = \"深圳市气象局\"\n"
         "document = \"《深圳市暴雨强度公式及查算图表（2024）》\"\nyear = 2024\n\n"
         "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n",
         {"2", "180", "0.4"},
         "暴雨强度公式：深圳市西部，深圳市气象局《深圳市暴雨强度公式及查算图表（2024）》，2024年；"
         "形式：单一重现期P=2（L/(s·ha)）。",
         "10533.525"},
    };
    for (const auto& c : cases) {
        { std::ofstream(Path("formula.toml"), std::ios::binary) << c.file; }
        const std::string page = Squeezed(Pages({"--formula", Path("formula.toml")}, c.args).at(0));
        EXPECT_NE(page.find(c.line), std::string::npos) << page;
        EXPECT_EQ(page.find("按输入的A、b、c、n"), std::string::npos);
        // A as the file gives it (167 × 17.969 = 3000.823), never the
        // double's 3000.8230000000003, in the formula and the table.
        EXPECT_NE(page.find(std::string("A") + c.A + "L/(s·ha)"), std::string::npos) << page;
        EXPECT_EQ(page.find(std::string(c.A) + "000"), std::string::npos) << page;
    }
}

// A band's storm shows the band's equations and their values at P; a row or
// a band has no c, so its formula reads A/(t + b)^n; A's unit is minⁿ.
TEST_F(ReportText, ShowsTheFormOfTheFileAsItsReportWritesIt)
{
    REQUIRE_POPPLER();
    const std::string source = "[source]\ncity = \"深圳市\"\nauthority = \"深圳市气象局\"\n"
                               "document = \"深圳市暴雨强度公式及查算图表（2024）\"\nyear = 2024\n\n";
    const struct {
        std::string file;
        std::vector<std::string> wanted;  // squeezed
    } cases[] = {
        {source + "[[banded]]\nP_min = 1\nP_max = 10\nlog = \"Ln\"\nunit = \"mm/min\"\n"
                  "A = [67.931, -10.04, 0.378]\nb = [30, 2, 0]\nn = [0.9, 0.01, 0]\n",
         {"区间参数在P=5年：A1=67.931-10.04·ln(P-0.378)=52.5615mm/min，b=30+2·ln(P)=33.2189min，"
          "n=0.9+0.01·ln(P)=0.9161。",
          "A8777.7691L/(s·ha)·minⁿ", "参数取值（公式文件）单位"}},
        {source + "[[single]]\nP = 5\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n",
         {"A10533.525L/(s·ha)·minⁿ", "10533.525代入A、b、c、ni=mm/min167·(t+30.983)"}},
    };
    for (const auto& c : cases) {
        { std::ofstream(Path("formula.toml"), std::ios::binary) << c.file; }
        const std::string page = Squeezed(Pages({"--formula", Path("formula.toml")}, {"5", "180", "0.4"}).at(0));
        for (const std::string& wanted : c.wanted)
            EXPECT_NE(page.find(wanted), std::string::npos) << wanted << "\n" << page;
        EXPECT_EQ(page.find("(1+0·lg"), std::string::npos) << page;
        EXPECT_EQ(page.find("min^n"), std::string::npos);
    }
}

// Under the check, one line says what the ratio is and, where one falls
// below 1, the lowest and why.
TEST_F(ReportText, SaysWhatTheBlockCheckMeans)
{
    REQUIRE_POPPLER();
    std::string text;
    for (const std::string& page : Pages({}, {"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"}))
        text += Squeezed(page);
    EXPECT_NE(text.find("比值=最大d分钟窗口雨量/D(d)；时段最低0.9707（d=10）：雨峰所在时段切开了以r·T为界的窗口。"),
              std::string::npos)
        << text;
    text.clear();
    for (const std::string& page :
         Pages({"--pattern", "nested", "--step", "10"}, {"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"}))
        text += Squeezed(page);
    EXPECT_NE(text.find("时段最低0.8590（d=5）：窗口只含时段的一部分。"), std::string::npos) << text;
    EXPECT_EQ(text.find("雨峰所在时段切开"), std::string::npos);
    // Every window a whole number of blocks: no ratio below 1 to explain.
    text.clear();
    for (const std::string& page :
         Pages({"--pattern", "nested", "--step", "5"}, {"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"}))
        text += Squeezed(page);
    EXPECT_NE(text.find("比值=最大d分钟窗口雨量/D(d)，每个历时均为1。"), std::string::npos);
    EXPECT_EQ(text.find("时段最低"), std::string::npos);
}

// The line of text holding `label` with its tokens after the label.
std::vector<std::string> TokensAfter(const std::string& text, const std::string& label)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find(label); at != std::string::npos)
            return Tokens(line.substr(at + label.size()));
    return {};
}

// The tokens after `label` on every line holding it, one line after another.
std::vector<std::string> EveryTokenAfter(const std::string& text, const std::string& label)
{
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find(label); at != std::string::npos)
            for (const std::string& t : Tokens(line.substr(at + label.size())))
                tokens.push_back(t);
    return tokens;
}

// q and i at 5 .. 1440 minutes up to T, and at T, as a formula report prints them,
// against the formula computed here in double precision:
//   q = A(1 + c lg P)/(t + b)^n,  i = q/167
TEST_F(ReportText, TablesTheFormulasIntensities)
{
    REQUIRE_POPPLER();
    const struct {
        std::vector<std::string> texts;
        std::string sep;
        std::vector<std::string> durations;
    } cases[] = {
        {kReadme, ".", {"5", "10", "15", "20", "30", "45", "60", "90", "120"}},
        // A day's storm: the long-duration formulas' durations too.
        {{"3000.823", "18.415", "1.24", "0.785", "10", "1440", "0.77"},
         ".",
         {"5", "10", "15", "20", "30", "45", "60", "90", "120", "150", "180", "240", "360", "720", "1440"}},
        {{"1000", "10", "1", "0,5", "2", "12", "0,4"}, ",", {"5", "10", "12"}},
        {{"1000", "10", "1", "0.5", "2", "500", "0.4"},
         ".",
         {"5", "10", "15", "20", "30", "45", "60", "90", "120", "150", "180", "240", "360", "500"}},
    };
    for (const auto& c : cases) {
        std::string text;
        for (const std::string& page : Pages({}, c.texts, c.sep))
            text += page;
        EXPECT_EQ(EveryTokenAfter(text, "历时 t (min)"), c.durations);
        const std::vector<std::string> q = EveryTokenAfter(text, "q (L/(s·ha))");
        const std::vector<std::string> i = EveryTokenAfter(text, "i (mm/min)");
        ASSERT_EQ(q.size(), c.durations.size());
        ASSERT_EQ(i.size(), c.durations.size());
        const auto number = [&](std::string t) {
            std::replace(t.begin(), t.end(), c.sep[0], '.');
            return std::stod(t);
        };
        const double A = number(c.texts[0]), b = number(c.texts[1]), cc = number(c.texts[2]), n = number(c.texts[3]),
                     P = number(c.texts[4]);
        for (std::size_t k = 0; k < c.durations.size(); ++k) {
            const double t = std::stod(c.durations[k]);
            const double qt = A * (1 + cc * std::log10(P)) / std::pow(t + b, n);
            EXPECT_NEAR(number(q[k]), qt, 0.005 + 1e-9) << "q at " << t;
            EXPECT_NEAR(number(i[k]), qt / 167, 0.00005 + 1e-12) << "i at " << t;
            EXPECT_NE(q[k].find(c.sep), std::string::npos) << q[k];
        }
    }
}

// D(T) first, then the blocks' sum, then the summary's total with what it
// is; t_p = r*T as it is, with its block.
TEST_F(ReportText, GivesTheResultsInTheOrderAReviewerReadsThem)
{
    REQUIRE_POPPLER();
    std::string all;
    for (const std::string& page : Pages({}, {"3000.823", "18.415", "1.24", "0.785", "10", "1440", "0.77"}))
        all += page;
    const std::string text = Squeezed(all);
    const std::size_t depth = text.find("公式雨量（设计雨量）D(T)=");
    const std::size_t blocks = text.find("时段雨量之和（Δt=5分钟）");
    const std::size_t total = text.find("累计雨量（摘要，逐分钟点值之和）");
    const std::size_t note = text.find("注：摘要（与窗口所示相同）的累计雨量是第0至1440分钟共1441个瞬时点值各按1分钟相加之和");
    ASSERT_NE(depth, std::string::npos);
    EXPECT_LT(depth, blocks);
    EXPECT_LT(blocks, total);
    EXPECT_LT(total, note);
    EXPECT_NE(note, std::string::npos);
    EXPECT_NE(text.find("故大于公式雨量D(T)；设计取用D(T)与时段雨量。"), std::string::npos);
    EXPECT_NE(text.find("雨峰t_p=r·T1108.8min，位于第222时段（第1105–1110分钟）"), std::string::npos);
    EXPECT_NE(text.find("雨峰t_p=r·T=1108.8分钟（时段雨量由此算得）；逐分钟点值的雨峰在第1109分钟（r·T取整）"),
              std::string::npos);
    EXPECT_EQ(text.find("放大系数"), std::string::npos);
}

// Every warning of the run is on page 1, in Chinese, with its minute; a
// run without one has no box.
TEST_F(ReportText, ShowsTheRunsWarningsOnThePage)
{
    REQUIRE_POPPLER();
    const struct {
        const char* name;
        std::vector<std::string> args, texts;
        std::vector<std::string> wanted;  // squeezed, in order
        std::string said;                 // what the command line said of it; empty: no warning
    } cases[] = {
        {"n above 1",
         {},
         {"1000", "5", "1", "1.1", "10", "1440", "0.4"},
         {"警告：本计算书的结果请复核",
          "雨强在第0分钟为负，1441个逐分钟值中共1392个为负，288个时段中278个时段雨量为负（n>1时，离雨峰较远处的曲线低于零）。"
          "SWMM等模型会不加提示地读入负雨量；校核表中大于1的比值亦由此而来。"},
         "warning: the rain is negative at minute 0 and 1391 more of the 1441 minutes (n > 1"},
        {"A of mm/min size",
         {},
         {"17.969", "18.415", "1.24", "0.785", "10", "120", "0.77"},
         {"警告：本计算书的结果请复核", "A=17.969小于100", "应输入A=167×A₁=3000.823；本计算书按输入的A计算。"},
         "warning: A = 17.969 is below 100"},
        {"A as typed", {"--a-as-typed"}, {"17.969", "18.415", "1.24", "0.785", "10", "120", "0.77"}, {}, ""},
        {"none", {}, kReadme, {}, ""},
    };
    for (const auto& c : cases) {
        const std::string page = Squeezed(Pages(c.args, c.texts).at(0));
        std::size_t at = 0;
        for (const std::string& w : c.wanted) {
            at = page.find(w, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << w << "\n" << page;
        }
        if (c.wanted.empty()) {
            EXPECT_EQ(page.find("警告"), std::string::npos) << c.name;
        }
        // The command line said the same.
        if (c.said.empty()) {
            EXPECT_EQ(err_.find("warning"), std::string::npos) << c.name << ": " << err_;
        } else {
            EXPECT_NE(err_.find(c.said), std::string::npos) << c.name << ": " << err_;
        }
    }
}

// A scaled storm in a decimal-comma locale: F on both sides of the depth,
// 缩放系数 whatever its value, and the hyetograph's axes with ",".
TEST_F(ReportText, ScaledAndWithACommaSaysSoEverywhere)
{
    REQUIRE_POPPLER();
    std::string all;
    for (const std::string& page : Pages({"--scale", "0,85"}, {"1000", "10", "1", "0,5", "10", "120", "0,4"}, ","))
        all += page;
    const std::string text = Squeezed(all);
    EXPECT_NE(text.find("缩放系数F=0,85：以下雨强、雨量及公式雨量均已乘以F"), std::string::npos);
    EXPECT_NE(text.find("已乘缩放系数F=0,85。"), std::string::npos);
    EXPECT_EQ(text.find("放大系数"), std::string::npos);
    EXPECT_EQ(TokensAfter(all, "公式雨量（设计雨量）").front(), "F·D(T)");
    EXPECT_EQ(TokensAfter(all, "公式雨量（设计雨量）").at(2), "F·");
    // The hyetograph's y labels: 0,0 0,2 ... (none with a point).
    const std::size_t from = all.find("雨型过程线"), to = all.find("暴雨强度公式校核");
    ASSERT_LT(from, to);
    int comma = 0;
    for (const std::vector<std::string>& line : TokenLines(all.substr(from, to - from)))
        for (const std::string& token : line) {
            EXPECT_FALSE(std::regex_match(token, std::regex("[0-9]+\\.[0-9]+"))) << token;
            comma += std::regex_match(token, std::regex("[0-9]+,[0-9]+"));
        }
    EXPECT_GE(comma, 5);
}


// A report of a pattern says which, names the template, and draws and lists
// the pattern's blocks: the largest block of a nested storm is D(step).
TEST_F(Report, NamesThePatternAndItsTemplate)
{
    REQUIRE_POPPLER();
    {
        std::ofstream typical(Path("典型暴雨.csv"), std::ios::binary);
        typical << "minute,intensity_mm_per_h\n";
        for (int m = 0; m < 130; ++m)
            typical << m << ',' << 1 + 40.0 / (1 + (m - 50) * (m - 50) / 25.0) << '\n';
    }
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> wanted;
    };
    const Case cases[] = {
        {{"--pattern", "nested", "--step", "10"},
         {"雨型：嵌套时段雨型", "嵌套时段雨型，时段雨强（Δt=10分钟）", "最大时段雨量（Δt=10分钟）24.2420mm",
          "历时d公式雨量嵌套时段雨型，10分钟时段"}},
        {{"--pattern", "same-frequency", "--template", Path("典型暴雨.csv")},
         {"雨型：同频率分析法雨型，典型暴雨" + Path("典型暴雨.csv"), "同频率分析法雨型，时段雨强（Δt=1分钟）",
          "历时d公式雨量同频率分析法雨型，1分钟时段"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--dir", dir.string(), "--report", Path("r.pdf"), "3000.823", "18.415", "1.24",
                                 "0.785", "5", "120", "0.43"});
        ASSERT_EQ(Run(args), 0) << err_;
        // (Laid out, so that a row of the results reads as one line.)
        const std::string text = Squeezed(Poppler("pdftotext", {"-layout", Path("r.pdf"), "-"}));
        for (const std::string& wanted : c.wanted)
            EXPECT_NE(text.find(Squeezed(wanted)), std::string::npos) << wanted;
        // The check is the pattern's own, not the Chicago storm's point values.
        EXPECT_EQ(text.find("公式雨量逐分钟点值"), std::string::npos);
    }
    // Blocks of 5 minutes across the template's windows hold less than
    // D(d) there: the page says so with the figures; 1-minute blocks don't.
    const std::vector<std::string> storm{"3000.823", "18.415", "1.24", "0.785", "5", "120", "0.43"};
    for (const char* step : {"5", "1"}) {
        std::vector<std::string> args{"--pattern", "same-frequency", "--template", Path("典型暴雨.csv"), "--step", step,
                                      "--dir",     dir.string(),     "--report",   Path("r.pdf")};
        args.insert(args.end(), storm.begin(), storm.end());
        ASSERT_EQ(Run(args), 0) << err_;
        const std::string text = Squeezed(Poppler("pdftotext", {Path("r.pdf"), "-"}));
        const std::string note = "注意：典型暴雨的窗口不落在5分钟时段的边界上，时段雨量中这些窗口只有0.9096·D(5)，"
                                 "0.9900·D(15)，不等于D(d)";
        EXPECT_EQ(text.find(note) != std::string::npos, std::string(step) == "5") << step;
        if (std::string(step) == "1") {
            EXPECT_EQ(text.find("注意：典型暴雨的窗口"), std::string::npos);
        }
    }
}

// Each pattern's report is titled, footed and explained as that pattern,
// names P and T over its picture, cites GB 51222 for a day's storm, and
// keeps the whole report number and project at every foot.
TEST_F(ReportText, EachPatternHasItsOwnNameMethodAndStandards)
{
    REQUIRE_POPPLER();
    {
        std::ofstream typical(Path("typical.csv"), std::ios::binary);
        typical << "minute,intensity_mm_per_h\n";
        for (int m = 0; m <= 1440; ++m)
            typical << m << ',' << 1 + 40.0 / (1 + (m - 1100) * (m - 1100) / 400.0) << '\n';
    }
    WriteInfo("[report]\nproject = \"深圳市某某片区排水防涝工程（二期）初步设计\"\nnumber = \"SZ-PS-2027-004\"\n");
    struct Case {
        std::vector<std::string> options;
        std::string title;   // of the page, the PDF and every foot
        std::string method;  // the method line's start, squeezed
    };
    const Case cases[] = {
        {{}, "芝加哥雨型设计暴雨", "计算方法：芝加哥雨型（Keifer与Chu，1957）"},
        {{"--pattern", "nested", "--step", "60"}, "嵌套时段雨型设计暴雨",
         "计算方法：嵌套时段雨型：时段雨量D(kΔt)-D((k-1)Δt)由大到小依次置于雨峰两侧"},
        {{"--pattern", "same-frequency", "--template", Path("typical.csv"), "--step", "60"}, "同频率分析法雨型设计暴雨",
         "计算方法：同频率分析法雨型：典型暴雨按《城市暴雨强度公式编制和设计暴雨雨型确定技术导则》（2014）的同频率分析法"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--report-info", Path("info.toml")});
        const std::vector<std::string> pages = Pages(args, {"3000.823", "18.415", "1.24", "0.785", "5", "1440", "0.77"});
        ASSERT_GE(pages.size(), 2u);
        const std::string first = Squeezed(pages[0]);
        EXPECT_EQ(first.find(c.title), 0u) << first.substr(0, 200);
        EXPECT_NE(first.find(c.method), std::string::npos) << first;
        EXPECT_NE(first.find("GB51222-2017《城镇内涝防治技术规范》"), std::string::npos) << first;
        const std::string all = Squeezed(Poppler("pdftotext", {Path("r.pdf"), "-"}));
        const std::string curve = c.title.substr(0, c.title.size() - std::string("设计暴雨").size()) +
                                  "暴雨曲线（P=5年，T=1440分钟）";
        EXPECT_NE(all.find(curve), std::string::npos) << "the picture's title";
        if (!c.options.empty()) {
            EXPECT_EQ(all.find("芝加哥雨型设计暴雨"), std::string::npos);
        }
        EXPECT_NE(Poppler("pdfinfo", {Path("r.pdf")}).find("Title:           " + c.title + "\n"), std::string::npos);
        for (const std::string& page : pages) {
            const std::string text = Squeezed(page);
            EXPECT_NE(text.find(c.title + "·P=5年·T=1440分钟·r=0.77"), std::string::npos) << text;
            EXPECT_NE(text.find("编号SZ-PS-2027-004"), std::string::npos) << "the foot's report number, whole";
            EXPECT_NE(text.find("项目深圳市某某片区排水防涝工程（二期）初步设计"), std::string::npos) << text;
        }
    }
    // A short storm is no waterlogging study.
    const std::string shortStorm = Squeezed(Pages({}, {"3000.823", "18.415", "1.24", "0.785", "5", "120", "0.4"}).at(0));
    EXPECT_EQ(shortStorm.find("GB51222"), std::string::npos);
}

// ---- what it refuses, and its failures ------------------------------------------

TEST_F(Report, RefusesWhatItCannotLayOutBeforeWritingAnything)
{
    const std::vector<std::string> storm{"1000", "10", "1", "0.5", "10"};
    struct {
        std::vector<std::string> args;
        std::string message;
    } const cases[] = {
        {{"--report", "r.pdf", "1000", "10", "1", "0.5", "10", "10.5", "0.4"},
         "--report: the duration T = 10.5 is no whole number of minutes, which the report's blocks need"},
        {{"--report", "r.pdf", "1000", "10", "1", "0.5", "10", "0", "0.4"},
         "--report: T must be at least 1 minute for a report, not T = 0"},
        {{"--report", "r.pdf", "1000", "10", "1", "0.5", "10", "0.5", "0.4"},
         "--report: T must be at least 1 minute for a report, not T = 0.5"},
        {{"--report", "r.pdf", "--report-all-blocks", "--step", "1", "1000", "10", "1", "0.5", "10", "100001", "0.4"},
         "--report-all-blocks: a report lists at most 100000 blocks, and this storm has 100001"},
        {{"--report-all-blocks", "1000", "10", "1", "0.5", "10", "100", "0.4"},
         "--report-all-blocks goes with --report FILE.pdf"},
        {{"--report", "r.png", "1000", "10", "1", "0.5", "10", "100", "0.4"}, "the --report file must end in .pdf"},
        {{"--report", "raindata.pdf", "--step", "7", "1000", "10", "1", "0.5", "10", "100", "0.4"},
         "--step: the duration T = 100 is not a whole number of 7-minute steps"},
        {{"--report", Path("missing/r.pdf"), "1000", "10", "1", "0.5", "10", "100", "0.4"},
         "--report '" + Path("missing/r.pdf") + "': no such folder '" + Path("missing") + "'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--dir", dir.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 2) << c.message;
        EXPECT_EQ(err_.substr(0, err_.find('\n')), "chicago-storm-cli: " + c.message);
        EXPECT_TRUE(fs::is_empty(dir)) << c.message;
    }
}

// A report that cannot be written stops the run before the data files (a
// folder that is missing is a usage error, above); an old report stays
// whole; a fault in the report's numbers names it.
TEST_F(Report, ThatCannotBeWrittenNamesItselfAndLeavesEverythingAsItWas)
{
    { std::ofstream(Path("raindata.txt"), std::ios::binary) << "old\r\n"; }
    { std::ofstream(Path("kept.pdf"), std::ios::binary) << "old"; }
    chicago::testing::MakeReadOnly(Path("kept.pdf"));
    struct {
        std::string path;
        std::vector<std::string> storm;
        std::string message;
    } const cases[] = {
        {Path("kept.pdf"), {"1000", "10", "1", "0.5", "10", "120", "0.4"}, "File access denied."},
        // About 6.6e306 mm/min is a double; in mm/h, as the table gives it
        // too, it is not.
        {Path("r.pdf"), {"1e308", "1", "1", "0", "1e10", "2", "0.5"}, "Floating point overflow."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--dir", dir.string(), "--report", c.path};
        args.insert(args.end(), c.storm.begin(), c.storm.end());
        EXPECT_EQ(Run(args), 1) << c.path;
        EXPECT_EQ(err_, c.path + ": " + c.message + "\n");
        EXPECT_TRUE(out_.empty());
        EXPECT_EQ(ReadAll(Path("raindata.txt")), "old\r\n") << c.path;
    }
    EXPECT_EQ(ReadAll(Path("kept.pdf")), "old");
    EXPECT_FALSE(fs::exists(Path("r.pdf")));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace chicago
