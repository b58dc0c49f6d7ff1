#include "generate/storm_run.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storm/four_decimals.h"
#include "platform/errors.h"
#include "storm/series.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

// A result view that logs every call and keeps the chart and grid as the
// window would: points appended until the chart is cleared.
class RecordingView : public TResultView {
public:
    void SetGridRowCount(std::int32_t count) override
    {
        log.push_back("rows " + std::to_string(count));
        rowCount = count;
    }
    void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) override
    {
        if (verbose)
            log.push_back("cell " + std::to_string(column) + " " + std::to_string(row) + " [" + std::string(text) + "]");
        cells.emplace_back(std::string(text));
    }
    void AddChartPoint(double x, double y) override
    {
        if (verbose)
            log.push_back("point " + FormatFourDecimals(x, ".") + " " + FormatFourDecimals(y, "."));
        points.emplace_back(x, y);
    }
    void SetSummaryText(std::string_view text) override
    {
        log.push_back("summary");
        summary = text;
    }
    void ShowResultForm() override
    {
        log.push_back("show");
        shown = true;
    }
    void ClearChart() override
    {
        log.push_back("clear");
        points.clear();
    }

    bool verbose = true;
    std::vector<std::string> log;
    std::int32_t rowCount = 100;
    std::vector<std::string> cells;
    std::vector<std::pair<double, double>> points;
    std::string summary;
    bool shown = false;
};

class FakeForm : public TParameterForm {
public:
    explicit FakeForm(std::array<std::string, 7> texts) : texts(std::move(texts)) {}
    std::string FieldText(TStormField f) const override { return texts[static_cast<int>(f)]; }
    void HideParameterForm() override { hidden = true; }
    std::array<std::string, 7> texts;
    bool hidden = false;
};

std::string Lines(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

const std::array<std::string, 7> kExample{"1000", "10", "1", "0.5", "10", "10", "0.4"};

using testing::OpenDescriptors;
using testing::ReadAll;

class Commands : public testing::ScratchFolder {
protected:
    // Runs a command; returns the message of its failure, "" when it completes,
    // "<abort>" for the silent abort.
    std::string Run(FakeForm& form, RecordingView& view, bool smoothed, const std::string& separator = ".")
    {
        const TCommandEnvironment env{form, view, [this](const std::string& m) { messages.push_back(m); },
                                      separator, dir.string()};
        try {
            (void)GenerateStorm(env, smoothed);
        } catch (const EAbort&) {
            return "<abort>";
        } catch (const EException& e) {
            return e.message();
        }
        return "";
    }
    fs::path Data() const { return dir / "raindata.txt"; }
    fs::path Totals() const { return dir / "Total_raindata.txt"; }
    void Put(const fs::path& p, const std::string& content, bool readOnly = false) const
    {
        std::ofstream(p, std::ios::binary) << content;
        if (readOnly)
            testing::MakeReadOnly(p);
    }

    std::vector<std::string> messages;
};

TEST_F(Commands, CallsTheViewInTheirOrder)
{
    FakeForm form({"167", "1", "0", "1", "10", "1", "0"});
    RecordingView view;
    ASSERT_EQ(Run(form, view, false), "");
    const std::vector<std::string> expected{
        "rows 3",
        "clear",
        "point 0.0000 1.0000",
        "cell 0 1 [        0]",
        "cell 1 1 [1.0000]",
        "point 1.0000 0.2500",
        "cell 0 2 [        1]",
        "cell 1 2 [0.2500]",
        "summary",
        "show",
    };
    EXPECT_EQ(view.log, expected);
    EXPECT_TRUE(form.hidden);
    EXPECT_EQ(view.summary, "重现期10年，降雨历时1分钟，累计雨量为1.2500毫米.");
}

TEST_F(Commands, WorkedExampleFilesByteForByte)
{
    FakeForm form(kExample);
    RecordingView view;
    ASSERT_EQ(Run(form, view, false), "");
    const std::string data = ReadAll(Data());
    EXPECT_EQ(data, Lines({"2.0084", "2.2494", "2.5768", "3.0486", "3.7872", "3.2558", "2.8698", "2.5768", "2.3468",
                           "2.1613", "2.0084"}));
    EXPECT_FALSE(fs::exists(Totals()));
    EXPECT_EQ(view.rowCount, 12);
    ASSERT_EQ(view.points.size(), 11u);
    EXPECT_EQ(view.points[4].first, 4.0);

    FakeForm smoothedForm(kExample);
    RecordingView smoothedView;
    ASSERT_EQ(Run(smoothedForm, smoothedView, true), "");
    const std::string smoothed = ReadAll(Data());
    const std::string totals = ReadAll(Totals());
    EXPECT_EQ(smoothed, Lines({"2.0084", "2.2494", "3.1076", "3.1076", "3.1076", "3.1076", "3.1076", "2.5768",
                               "2.3468", "2.1613", "2.0084"}));
    EXPECT_EQ(totals, Lines({"2.0084", "4.2578", "7.3654", "10.4731", "13.5807", "16.6884", "19.7960", "22.3728",
                             "24.7196", "26.8810", "28.8894"}));
    EXPECT_EQ(smoothed.size(), 88u);
    EXPECT_EQ(totals.size(), 96u);
    EXPECT_EQ(smoothedView.summary, "重现期10年，降雨历时10分钟，累计雨量为28.8894毫米.");
    // The grid shows what the file holds.
    EXPECT_EQ(smoothedView.cells[2 * 2 + 1], "3.1076");
    EXPECT_EQ(smoothedView.cells[2 * 10], "        10");
}

TEST_F(Commands, TypedTextsAndShapesOfTheRun)
{
    struct Case {
        const char* T;
        std::int32_t rows;
        std::size_t lines;
        const char* summaryT;
    };
    const Case cases[] = {{"0", 2, 1, "0"}, {"2.5", 4, 3, "2.5"}, {"120", 122, 121, "120"}, {" 120.4 ", 122, 121, " 120.4 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        FakeForm form({"1000", "10", "1", "0.5", "10", c.T, "0.4"});
        RecordingView view;
        ASSERT_EQ(Run(form, view, false), "");
        EXPECT_EQ(view.rowCount, c.rows);
        EXPECT_EQ(view.points.size(), c.lines);
        const std::string data = ReadAll(Data());
        EXPECT_EQ(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')), c.lines);
        EXPECT_NE(view.summary.find(std::string("降雨历时") + c.summaryT + "分钟"), std::string::npos);
        EXPECT_EQ(view.cells[view.cells.size() - 2], MinuteLabel(static_cast<std::int32_t>(c.lines - 1)));
    }
}

TEST_F(Commands, AnOlderLongerFileIsReplacedEntirely)
{
    Put(Data(), std::string(5000, '9') + "\r\n");
    Put(Totals(), Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
    FakeForm form({"167", "1", "0", "1", "10", "4", "0.5"});
    RecordingView view;
    ASSERT_EQ(Run(form, view, true), "");
    EXPECT_EQ(ReadAll(Data()), Lines({"0.2604", "0.2604", "0.2604", "0.2604", "0.2604"}));
    EXPECT_EQ(ReadAll(Totals()), Lines({"0.2604", "0.5209", "0.7813", "1.0418", "1.3022"}));
}

TEST_F(Commands, CommaSeparatorReadAndWritten)
{
    FakeForm form({"1000", "10", "1", "0,5", "10", "10", "0,4"});
    RecordingView view;
    ASSERT_EQ(Run(form, view, true, ","), "");
    EXPECT_EQ(ReadAll(Data()).substr(0, 16), "2,0084\r\n2,2494\r\n");
    EXPECT_EQ(view.summary, "重现期10年，降雨历时10分钟，累计雨量为28,8894毫米.");
}

TEST_F(Commands, TotalsAreFormedFromTheValues)
{
    // Five values of 0.00004 each: the data lines read 0.0000, the totals grow.
    FakeForm form({"0.00668", "1", "0", "0", "1", "4", "0.5"});
    RecordingView view;
    ASSERT_EQ(Run(form, view, true), "");
    EXPECT_EQ(ReadAll(Data()), Lines({"0.0000", "0.0000", "0.0000", "0.0000", "0.0000"}));
    EXPECT_EQ(ReadAll(Totals()), Lines({"0.0000", "0.0001", "0.0001", "0.0002", "0.0002"}));
}

// What each failure leaves behind: the grid and the chart as far as the
// command came, and every file as it was before the command.
// Windows' codes and its full disk: tests/platform/test_output_file_win.cpp.
#ifndef _WIN32
TEST_F(Commands, FailuresLeaveWhatTheyChanged)
{
    struct Case {
        const char* what;
        bool smoothed;
        std::function<void()> prepare;
        std::array<std::string, 7> texts;
        const char* message;
        std::int32_t rows;           // the grid's row count afterwards
        std::size_t points;          // chart points afterwards
        const char* dataAfter;       // "<none>": no regular file; nullptr: not looked at
        const char* totalsAfter;
    };
    const std::array<std::string, 7> small{"167", "1", "0", "1", "10", "4", "0.5"};
    const Case cases[] = {
        {"read-only raindata.txt", false, [&] { Put(Data(), "old\r\n", true); }, small, "File access denied", 6, 0,
         "old\r\n", nullptr},
        {"read-only raindata.txt, smoothed", true, [&] { Put(Data(), "old\r\n", true); }, small,
         "File access denied", 6, 0, "old\r\n", nullptr},
        {"read-only Total_raindata.txt", true,
         [&] {
             Put(Data(), "old data\r\n");
             Put(Totals(), "old\r\n", true);
         },
         small, "File access denied", 6, 0, "old data\r\n", "old\r\n"},
        {"a folder named raindata.txt", false, [&] { fs::create_directory(Data()); }, small, "File access denied", 6,
         0, nullptr, nullptr},
        {"a full disk", false, [&] { fs::create_symlink("/dev/full", Data()); }, small, "Disk full", 6, 5, nullptr,
         nullptr},
        // the totals fail at their closing, after the data file was complete
        {"a full disk for the totals", true,
         [&] {
             Put(Data(), "old data\r\n");
             fs::create_symlink("/dev/full", Totals());
         },
         small, "Disk full", 6, 5, "old data\r\n", nullptr},
        {"T = -5", false, [&] { Put(Data(), "old\r\n"); }, {"167", "1", "0", "1", "10", "-5", "0.5"},
         "Range check error", -3, 0, "old\r\n", nullptr},
        // DurationMinutes + 2 rows would not fit the grid's 32-bit row count
        {"T = 2^31 - 2", false, [&] { Put(Data(), "old\r\n"); }, {"167", "1", "0", "1", "10", "2147483646", "0"},
         "Range check error", 100, 0, "old\r\n", nullptr},
        {"T = 2^31 - 1", true, [&] { Put(Data(), "old\r\n"); }, {"167", "1", "0", "1", "10", "2147483647", "0.5"},
         "Range check error", 100, 0, "old\r\n", nullptr},
        {"r = 1.5", true, [&] { Put(Data(), "old\r\n"); }, {"167", "1", "0", "1", "10", "4", "1.5"}, "<abort>", 100,
         0, "old\r\n", nullptr},
        {"a fault in the series", false, [] {}, {"167", "0", "0", "1", "10", "4", "0.5"},
         "Invalid floating point operation", 6, 0, nullptr, nullptr},
        {"the running total overflows", false, [&] { Put(Data(), "old data\r\n"); },
         {"1e308", "1", "0", "0", "1", "400", "0.5"}, "Floating point overflow", 402, 301, "old data\r\n", nullptr},
        {"the running total overflows, no file before", false, [] {}, {"1e308", "1", "0", "0", "1", "400", "0.5"},
         "Floating point overflow", 402, 301, "<none>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        messages.clear();
        c.prepare();
        FakeForm form(c.texts);
        RecordingView view;
        const int descriptors = OpenDescriptors();
        EXPECT_EQ(Run(form, view, c.smoothed), c.message);
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(view.rowCount, c.rows);
        EXPECT_EQ(view.points.size(), c.points);
        EXPECT_FALSE(view.shown);
        EXPECT_FALSE(form.hidden);
        EXPECT_EQ(view.summary, "");
        const auto content = [](const fs::path& p) -> std::string {
            return fs::is_regular_file(fs::symlink_status(p)) ? ReadAll(p) : "<none>";
        };
        if (c.dataAfter) {
            EXPECT_EQ(content(Data()), c.dataAfter);
        }
        if (c.totalsAfter) {
            EXPECT_EQ(content(Totals()), c.totalsAfter);
        }
        if (std::string(c.message) == "<abort>") {
            EXPECT_EQ(messages, std::vector<std::string>{"r值超出取值范围！"});
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

#endif

TEST_F(Commands, NegativeOneMinuteGivesAnEmptyStorm)
{
    FakeForm form({"167", "1", "0", "1", "10", "-1", "0.5"});
    RecordingView view;
    ASSERT_EQ(Run(form, view, true), "");
    EXPECT_EQ(view.rowCount, 1);
    EXPECT_TRUE(view.points.empty());
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(fs::file_size(Data()), 0u);
    EXPECT_EQ(fs::file_size(Totals()), 0u);
    EXPECT_EQ(view.summary, "重现期10年，降雨历时-1分钟，累计雨量为0.0000毫米.");
}

TEST_F(Commands, AFileHeldByAnotherProgram)
{
    Put(Data(), "theirs\r\n");
    const testing::LockHolder other(Data());
    FakeForm form(kExample);
    RecordingView view;
    EXPECT_EQ(Run(form, view, false), "I/O error 32");
    EXPECT_EQ(ReadAll(Data()), "theirs\r\n");
}

#ifndef _WIN32  // /dev/full
// Points of a run that failed part-way never reach a later run's chart.
TEST_F(Commands, ARunAfterAFailedOneStartsWithAnEmptyChart)
{
    RecordingView view;
    view.verbose = false;
    fs::create_symlink("/dev/full", Data());
    FakeForm big({"1000", "10", "1", "0.5", "10", "20000", "0.4"});
    ASSERT_EQ(Run(big, view, false), "Disk full");
    // The write-out of the full buffer failed; the failing minute's point is in.
    ASSERT_GT(view.points.size(), 1000u);
    ASSERT_LT(view.points.size(), 20001u);

    fs::remove(Data());
    FakeForm form(kExample);
    ASSERT_EQ(Run(form, view, false), "");
    ASSERT_EQ(view.points.size(), 11u);
    EXPECT_EQ(view.points.front().first, 0.0);
    EXPECT_EQ(FormatFourDecimals(view.points[4].second, "."), "3.7872");
}
#endif

}  // namespace
}  // namespace chicago
