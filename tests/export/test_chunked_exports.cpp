// The CSV and SWMM rows formatted in chunks on several threads against the
// rows written one at a time, with the chunk edges where the text is
// hardest: minute numbers gaining a digit, the peak, the running depth
// carried from one chunk into the next, dates crossing a day.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/export_rows.h"
#include "export/csv_writer.h"
#include "export/export_numbers.h"
#include "export/swmm_writer.h"
#include "storm/running_depth.h"
#include "storm/series.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

TStormParameters Read(const char* T, const char* r)
{
    return ReadStormParameters(TStormTexts{"1000", "10", "1", "0.65", "10", T, r}, nullptr, ".");
}

class ChunkedExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("chicago-chunked-exports-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    template <class Write>
    std::string Written(const Write& write)
    {
        const std::string path = (dir_ / "export").string();
        TOutputFile file;
        file.Create(path);
        write(file);
        file.Commit();
        return testing::ReadAll(path);
    }

    fs::path dir_;
};

// The rows one at a time, as text built a field at a time.
std::string CsvRows(const TExportRows& rows)
{
    std::string text;
    double total = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const double v = rows.Intensity()[k];
        total = AddMinute(total, v);
        if (rows.settings().start)
            text.append(IsoDateTime(*AddMinutes(*rows.settings().start, rows.StartMinute(k)))).push_back(',');
        text.append(std::to_string(rows.StartMinute(k))).push_back(',');
        text.append(RoundTripNumber(v)).push_back(',');
        text.append(RoundTripNumber(v * 60)).push_back(',');
        text.append(RoundTripNumber(total)).append("\r\n");
    }
    return text;
}

std::string SwmmRows(const TExportRows& rows, std::string_view name)
{
    std::string text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!name.empty()) {
            text.append(name);
            text.push_back(' ');
        }
        text.append(rows.settings().start ? SwmmDateTime(*AddMinutes(*rows.settings().start, rows.StartMinute(k)))
                                          : SwmmTime(rows.StartMinute(k)));
        text.push_back(' ');
        text.append(RoundTripNumber(rows.Intensity()[k] * 60));
        text.append("\r\n");
    }
    return text;
}

std::string Body(const std::string& text, const std::string& lastHeaderLine)
{
    const std::size_t at = text.find(lastHeaderLine + "\r\n");
    return at == std::string::npos ? "(no header)" : text.substr(at + lastHeaderLine.size() + 2);
}

TEST_F(ChunkedExports, ChunkEdgesGiveTheRowsOfOneAtATime)
{
    struct Case {
        const char* what;
        TStormParameters params;
        std::optional<TStormTime> start;
    };
    const Case cases[] = {
        // minutes 99|100, 999|1000 and 9999|10000 on chunk edges of 100 and
        // 1000; the peak at minute 6000 (a chunk's first line) and 5999 (a
        // chunk's last)
        {"peak on a chunk's first line", Read("12000", "0.5"), std::nullopt},
        {"peak on a chunk's last line", Read("12000", "0.4999166666"), std::nullopt},
        {"dated across days and a leap day", Read("12000", "0.3"), TStormTime{2024, 2, 28, 23, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGeneratedStorm storm;
        storm.parameters = c.params;
        storm.series = BuildChicagoSeries(c.params);
        TExportSettings settings;
        settings.start = c.start;
        TExportRows rows(settings);
        rows.Prepare(storm.parameters, storm.series);
        rows.Finish(storm);
        ASSERT_EQ(rows.size(), 12001u);
        const std::string csvHeader = c.start ? "time,minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm"
                                              : "minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm";
        const std::string csv = Written([&](TOutputFile& f) { WriteCsv(f, rows, {1, 1 << 20}); });
        const std::string swmm = Written([&](TOutputFile& f) {
            WriteSwmm(f, storm, rows, "RG", TSwmmLayout::ExternalFile, {1, 1 << 20});
        });
        const std::string swmmInline =
            Written([&](TOutputFile& f) { WriteSwmm(f, storm, rows, "RG", TSwmmLayout::Inline, {1, 1 << 20}); });
        EXPECT_EQ(Body(csv, csvHeader), CsvRows(rows));
        const std::string lastComment = "; rain gage: RG1 INTENSITY 0:01 1.0 TIMESERIES RG";
        EXPECT_EQ(Body(swmm, lastComment), SwmmRows(rows, ""));
        EXPECT_EQ(Body(swmmInline, lastComment), SwmmRows(rows, "RG"));
        for (const unsigned threads : {2u, 5u}) {
            for (const std::int64_t perChunk : {100, 1000, 6000, 7}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(perChunk) + " rows a chunk");
                EXPECT_EQ(Written([&](TOutputFile& f) { WriteCsv(f, rows, {threads, perChunk}); }), csv);
                EXPECT_EQ(Written([&](TOutputFile& f) {
                              WriteSwmm(f, storm, rows, "RG", TSwmmLayout::ExternalFile, {threads, perChunk});
                          }),
                          swmm);
                EXPECT_EQ(Written([&](TOutputFile& f) {
                              WriteSwmm(f, storm, rows, "RG", TSwmmLayout::Inline, {threads, perChunk});
                          }),
                          swmmInline);
            }
        }
    }
}

// Blocks and scaled values bring their own running depths: the chunks
// write those, not a sum of their own.
TEST_F(ChunkedExports, BlocksAndScaledRowsKeepTheirOwnDepths)
{
    const TStormParameters p = Read("100000", "0.4");
    TGeneratedStorm storm;
    storm.parameters = p;
    storm.series = BuildChicagoSeries(p);
    for (const auto& [step, scale] : {std::pair<std::int64_t, double>{5, 1}, {1, 2.5}, {8, 0.3}}) {
        SCOPED_TRACE("step " + std::to_string(step) + ", scale " + std::to_string(scale));
        TExportSettings settings;
        settings.step = step == 1 ? 0 : step;
        settings.scale = scale;
        TExportRows rows(settings);
        rows.Prepare(storm.parameters, storm.series);
        rows.Finish(storm);
        ASSERT_EQ(rows.Cumulative().size(), rows.size());
        const std::string serial = Written([&](TOutputFile& f) { WriteCsv(f, rows, {1, 1 << 20}); });
        EXPECT_EQ(Written([&](TOutputFile& f) { WriteCsv(f, rows, {4, 333}); }), serial);
        const std::string last = RoundTripNumber(rows.Cumulative().back()) + "\r\n";
        EXPECT_EQ(serial.substr(serial.size() - last.size()), last);
    }
}

}  // namespace
}  // namespace chicago
