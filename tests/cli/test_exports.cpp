// The exports of the command line: the CSV table, the SWMM time series, the
// chart picture and the runs over several return periods.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <csignal>
#ifndef _WIN32
#include <ext/stdio_filebuf.h>
#endif

#include <gtest/gtest.h>

#if CHICAGO_TEST_PLOT
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>

#endif

#include "cli/cli_app.h"
#include "export/export_numbers.h"
#include "export/swmm_writer.h"
#include "cli/plot.h"
#include "storm/four_decimals.h"
#include "numeric/extended.h"
#include "platform/file_events.h"
#include "storm/parameters.h"
#include "storm/series.h"
#include "storm/smoothing.h"
#include "tests/cli/in_process_cli.h"
#include "tests/support/export_text.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

using chicago::testing::ReadAll;

using chicago::testing::CrLfLines;
using chicago::testing::ReadNumber;
using chicago::testing::Split;

// The series the run computes, found the way the commands find it.
std::vector<double> ExpectedSeries(const std::vector<std::string>& t, const std::string& sep, bool smooth)
{
    const TStormParameters p =
        ReadStormParameters({t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, [](const std::string&) {}, sep);
    TRainSeries series = BuildChicagoSeries(p);
    if (smooth)
        SmoothPeak(series, p.r, p.PeakIndex);
    return {series.begin(), series.end()};
}

class Exports : public chicago::testing::InProcessCli {};

// ---- CSV -------------------------------------------------------------------

struct TCsvCase {
    const char* name;
    std::vector<std::string> texts;
    std::string separator;
    bool smooth;
};

class CsvExport : public Exports, public ::testing::WithParamInterface<TCsvCase> {};

TEST_P(CsvExport, ReadsBackAsTheDataFileValues)
{
    const TCsvCase& c = GetParam();
    std::vector<std::string> args{"--dir", dir.string(), "--csv", Path("storm.csv")};
    if (c.smooth)
        args.push_back("--smooth");
    args.insert(args.end(), c.texts.begin(), c.texts.end());
    ASSERT_EQ(Run(args, c.separator), 0) << err_;

    const std::vector<std::string> data = CrLfLines(ReadAll(Path("raindata.txt")));
    const std::string csv = ReadAll(Path("storm.csv"));
    ASSERT_FALSE(csv.empty());
    EXPECT_NE(static_cast<unsigned char>(csv[0]), 0xEF) << "no byte-order mark";
    const std::vector<std::string> rows = CrLfLines(csv);
    ASSERT_EQ(rows.size(), data.size() + 1);
    EXPECT_EQ(rows[0], "minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm");

    const std::vector<double> series = ExpectedSeries(c.texts, c.separator, c.smooth);
    ASSERT_EQ(series.size(), data.size());
    double depth = 0;
    for (std::size_t k = 0; k < data.size(); ++k) {
        const std::vector<std::string> f = Split(rows[k + 1], ',');
        ASSERT_EQ(f.size(), 4u) << rows[k + 1];
        EXPECT_EQ(f[0], std::to_string(k));
        const double perMinute = ReadNumber(f[1]);
        // The value the data file holds, to more decimals: exact, and the
        // same four-decimal text.
        EXPECT_EQ(perMinute, series[k]) << "minute " << k;
        EXPECT_EQ(FormatFourDecimals(perMinute, c.separator), data[k]) << "minute " << k;
        EXPECT_EQ(ReadNumber(f[2]), series[k] * 60) << "minute " << k;
        depth = ext::StoreDouble(static_cast<Extended>(depth) + series[k]);
        EXPECT_EQ(ReadNumber(f[3]), depth) << "minute " << k;
    }
    if (c.smooth) {
        const std::vector<std::string> totals = CrLfLines(ReadAll(Path("Total_raindata.txt")));
        ASSERT_EQ(totals.size(), data.size());
        if (!totals.empty()) {
            EXPECT_EQ(FormatFourDecimals(ReadNumber(Split(rows.back(), ',')[3]), c.separator), totals.back());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvExport,
    ::testing::Values(
        TCsvCase{"Plain", {"1000", "10", "1", "0.5", "10", "120", "0.4"}, ".", false},
        TCsvCase{"Smoothed", {"1000", "10", "1", "0.5", "10", "120", "0.4"}, ".", true},
        // A regional decimal comma changes the data file, never the CSV.
        TCsvCase{"DecimalComma", {"1000", "10", "1", "0,5", "10", "60", "0,4"}, ",", false},
        // Negative and tiny values: a sign, and exponents where plain digits
        // would run long.
        TCsvCase{"NegativeAndTiny", {"-1e-290", "10", "1", "0.5", "10", "5", "0"}, ".", false},
        TCsvCase{"PeakAtTheEnd", {"2001", "12", "0.8", "0.7", "2", "30", "1"}, ".", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exports, EmptyStormGivesTheHeaderAlone)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--csv", Path("storm.csv"), "1000", "10", "1", "0.5", "10", "-1",
                   "0.4"}),
              0)
        << err_;
    EXPECT_EQ(ReadAll(Path("storm.csv")), "minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm\r\n");
}


// ---- SWMM ------------------------------------------------------------------

// What the SWMM 5 engine reads from a rainfall time series, checked strictly:
// ';' comment lines, then "[name] H:MM value" lines with spaces between,
// "." decimals, no comment after data, no token of 50 characters or more,
// no line over 1023 characters, no byte-order mark.
struct TSwmmSeries {
    std::vector<std::string> comments;
    std::vector<long long> minutes;
    std::vector<double> values;
};

TSwmmSeries ReadSwmmSeries(const std::string& text, const std::string& name)
{
    TSwmmSeries s;
    EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    bool dataStarted = false;
    for (const std::string& line : CrLfLines(text)) {
        EXPECT_LE(line.size(), 1023u);
        std::vector<std::string> tokens;
        std::istringstream in(line);
        for (std::string t; in >> t;) {
            EXPECT_LT(t.size(), 50u) << "token too long for the engine: " << t;
            tokens.push_back(t);
        }
        if (tokens.empty())
            continue;
        if (tokens[0][0] == ';') {
            EXPECT_FALSE(dataStarted) << "comment among the data: " << line;
            s.comments.push_back(line);
            continue;
        }
        dataStarted = true;
        EXPECT_EQ(line.find_first_of(";,\t"), std::string::npos) << line;
        std::size_t first = 0;
        if (!name.empty()) {
            EXPECT_EQ(tokens[0], name) << line;
            first = 1;
        }
        EXPECT_EQ(tokens.size(), first + 2) << line;
        if (tokens.size() != first + 2)
            continue;
        const std::string& time = tokens[first];
        const std::size_t colon = time.find(':');
        EXPECT_NE(colon, std::string::npos) << time;
        EXPECT_EQ(time.size() - colon, 3u) << "minutes in two digits: " << time;
        const long long hours = std::stoll(time.substr(0, colon));
        const long long minutes = std::stoll(time.substr(colon + 1));
        EXPECT_LT(minutes, 60) << time;
        s.minutes.push_back(hours * 60 + minutes);
        s.values.push_back(ReadNumber(tokens[first + 1]));
    }
    return s;
}

struct TSwmmCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> texts;
    std::string seriesName;  // the name column of the inline form
};

class SwmmExport : public Exports, public ::testing::WithParamInterface<TSwmmCase> {};

TEST_P(SwmmExport, ParsesAsARainfallTimeSeries)
{
    const TSwmmCase& c = GetParam();
    std::vector<std::string> args{"--dir", dir.string(), "--swmm", Path("storm.dat")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), c.texts.begin(), c.texts.end());
    ASSERT_EQ(Run(args), 0) << err_;

    const TSwmmSeries s = ReadSwmmSeries(ReadAll(Path("storm.dat")), c.seriesName);
    const bool smooth = std::find(c.options.begin(), c.options.end(), "--smooth") != c.options.end();
    const std::vector<double> series = ExpectedSeries(c.texts, ".", smooth);
    ASSERT_EQ(s.values.size(), series.size());
    double total = 0;
    for (std::size_t k = 0; k < series.size(); ++k) {
        EXPECT_EQ(s.minutes[k], static_cast<long long>(k)) << "one-minute steps from 0:00";
        EXPECT_EQ(s.values[k], series[k] * 60) << "mm/h at minute " << k;
        total = ext::StoreDouble(static_cast<Extended>(total) + series[k]);
    }

    // The header records the parameters and the depth of the summary.
    std::string header;
    for (const std::string& line : s.comments)
        header += line + "\n";
    EXPECT_NE(header.find("total depth = " + FormatFourDecimals(total, ".") + " mm"), std::string::npos)
        << header;
    EXPECT_NE(out_.find(FormatFourDecimals(total, ".")), std::string::npos);
    for (const char* field : {"A = ", "b = ", "c = ", "n = ", "P = ", "T = ", "r = "})
        EXPECT_NE(header.find(field), std::string::npos) << field << " missing from\n" << header;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwmmExport,
    ::testing::Values(
        TSwmmCase{"ExternalFile", {}, {"1000", "10", "1", "0.5", "10", "120", "0.4"}, ""},
        TSwmmCase{"Inline", {"--swmm-inline"}, {"1000", "10", "1", "0.5", "10", "30", "0.4"}, "ChicagoStorm"},
        TSwmmCase{"InlineNamed",
                  {"--swmm-inline", "--swmm-name", "Storm_P10"},
                  {"1000", "10", "1", "0.5", "10", "30", "0.4"},
                  "Storm_P10"},
        // Past 24 hours the hours count on; no dates are needed.
        TSwmmCase{"LongerThanADay", {"--smooth"}, {"1000", "10", "1", "0.5", "10", "1600", "0.5"}, ""},
        // A typed text may be any length; the header's tokens stay short.
        TSwmmCase{"LongParameterTexts",
                  {},
                  {"1000.00000000000000000000000000000000000000000000000000001", "10", "1", "0.5",
                   "     10.000000000000000000000000000000000000000000000000000     ", "10", "0.4"},
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- the picture -----------------------------------------------------------

#if CHICAGO_TEST_PLOT

// The picture writer module of this build, which lies beside the program
// rather than beside this test.
const bool kPlotModuleFound = (chicago::SetPlotModuleFolder(CHICAGO_PLOT_MODULE_DIR), true);

struct TPlotCase {
    const char* name;
    std::vector<std::string> sizeOption;
    int width, height;
    std::string T;
};

class PlotExport : public Exports, public ::testing::WithParamInterface<TPlotCase> {};

TEST_P(PlotExport, PngHasTheSizeAndTheRedLineOnWhite)
{
    const TPlotCase& c = GetParam();
    std::vector<std::string> args{"--dir", dir.string(), "--plot", Path("storm.png")};
    args.insert(args.end(), c.sizeOption.begin(), c.sizeOption.end());
    for (const char* t : {"1000", "10", "1", "0.5", "10"})
        args.push_back(t);
    args.push_back(c.T);
    args.push_back("0.4");
    ASSERT_EQ(Run(args), 0) << err_;

    const std::string bytes = ReadAll(Path("storm.png"));
    ASSERT_EQ(bytes.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                          static_cast<int>(bytes.size()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    // White around, a red line inside, and dark text (titles, labels).
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    int red = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            red += p.red() > 200 && p.green() < 60 && p.blue() < 60;
            dark += p.red() < 80 && p.green() < 80;
        }
    EXPECT_GT(red, c.width / 4) << "the red line";
    EXPECT_GT(dark, 50) << "titles and labels";
    // Nothing runs into the edge, where it would be cut.
    for (int x = 0; x < image.width(); ++x)
        for (int y : {0, image.height() - 1})
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    for (int y = 0; y < image.height(); ++y)
        for (int x : {0, image.width() - 1})
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotExport,
                         ::testing::Values(TPlotCase{"DefaultSize", {}, 800, 600, "120"},
                                           TPlotCase{"SetSize", {"--plot-size", "640x480"}, 640, 480, "120"},
                                           TPlotCase{"Small", {"--plot-size", "200X150"}, 200, 150, "120"},
                                           TPlotCase{"SmallestReadable", {"--plot-size", "300x200"}, 300, 200, "120"},
                                           TPlotCase{"Large", {"--plot-size", "4000x3000"}, 4000, 3000, "120"},
                                           TPlotCase{"LongStormLarge", {"--plot-size", "1200x400"}, 1200, 400,
                                                     "1000000"},
                                           // A year of minutes, thinned to what the pixels show.
                                           TPlotCase{"LongStorm", {"--plot-size", "400x300"}, 400, 300, "525600"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exports, SvgIsAnSvgDocumentOfTheSetSize)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--plot", Path("storm.SVG"), "--plot-size", "640x480", "1000", "10",
                   "1", "0.5", "10", "120", "0.4"}),
              0)
        << err_;
    const std::string svg = ReadAll(Path("storm.SVG"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 640 480\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("#ff0000"), std::string::npos) << "the red line";
}

// The picture's title and axes in the language --lang names; Chinese
// without it, whatever the locale.
TEST_F(Exports, PictureTextsFollowLang)
{
    const auto hasChinese = [](const std::string& bytes) {
        for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            if (lead >= 0xe4 && lead <= 0xe9)  // U+4E00 .. U+9FFF in UTF-8
                return true;
        }
        return false;
    };
    struct Case {
        std::vector<std::string> lang;
        const char* title;
        bool chinese;
    };
    const Case cases[] = {{{}, "<title>芝加哥暴雨曲线</title>", true},
                          {{"--lang", "zh"}, "<title>芝加哥暴雨曲线</title>", true},
                          {{"--lang", "en"}, "<title>Chicago design storm</title>", false}};
    for (const Case& c : cases) {
        std::vector<std::string> args{"--dir", dir.string(), "--plot", Path("p.svg")};
        args.insert(args.end(), c.lang.begin(), c.lang.end());
        for (const char* a : {"1000", "10", "1", "0.5", "10", "120", "0.4"})
            args.push_back(a);
        ASSERT_EQ(Run(args), 0) << err_;
        const std::string svg = ReadAll(Path("p.svg"));
        EXPECT_NE(svg.find(c.title), std::string::npos) << c.title;
        EXPECT_EQ(hasChinese(svg), c.chinese) << c.title;
        EXPECT_EQ(svg.find("Duration (min)") != std::string::npos, !c.chinese) << c.title;
    }
}

TEST_F(Exports, ReturnPeriodsDrawOnePicturePerPeriod)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--plot", "storm.png", "--plot-size", "320x240", "--return-periods",
                   "2,10", "1000", "10", "1", "0.5", "60", "0.4"}),
              0)
        << err_;
    for (const char* folder : {"P2", "P10"}) {
        const QImage image((dir / folder / "storm.png").string().c_str());
        EXPECT_EQ(image.size(), QSize(320, 240)) << folder;
    }
}
// ---- the picture's ticks, sizes, formats and blocks ------------------------

// The content streams of a PDF, inflated.
std::string PdfContent(const std::string& pdf)
{
    std::string content;
    std::size_t at = 0;
    while ((at = pdf.find("stream", at)) != std::string::npos) {
        std::size_t start = at + 6;
        if (pdf.compare(at > 3 ? at - 3 : 0, 3, "end") == 0) {
            at = start;
            continue;
        }
        if (pdf.compare(start, 2, "\r\n") == 0)
            start += 2;
        else if (pdf[start] == '\n')
            start += 1;
        const std::size_t end = pdf.find("endstream", start);
        if (end == std::string::npos)
            break;
        // qUncompress takes zlib data after a four-byte size hint.
        QByteArray packed("\x00\x01\x00\x00", 4);
        packed.append(pdf.data() + start, static_cast<qsizetype>(end - start));
        const QByteArray plain = qUncompress(packed);
        content.append(plain.constData(), static_cast<std::size_t>(plain.size()));
        at = end + 9;
    }
    return content;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

struct TFormatCase {
    const char* name;
    std::string file;
    int width, height;
};

class PlotFormats : public Exports, public ::testing::WithParamInterface<TFormatCase> {};

TEST_P(PlotFormats, EachKindHasTheSetSize)
{
    const TFormatCase& c = GetParam();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_EQ(Run({"--dir", dir.string(), "--plot", Path(c.file), "--plot-size", size, "1000", "10", "1", "0.5", "10",
                   "120", "0.4"}),
              0)
        << err_;
    const std::string bytes = ReadAll(Path(c.file));
    const std::optional<TPictureFormat> format = PictureFormatForPath(c.file);
    ASSERT_TRUE(format);
    switch (*format) {
    case TPictureFormat::Png: {
        // The size from the header: the largest picture is more than a
        // reader decodes by default.
        QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer, "PNG");
        EXPECT_EQ(reader.size(), QSize(c.width, c.height));
        EXPECT_TRUE(reader.canRead());
        break;
    }
    case TPictureFormat::Svg: {
        const std::size_t open = bytes.find("<svg");
        ASSERT_NE(open, std::string::npos);
        const std::string head = bytes.substr(open, bytes.find('>', open) - open);
        EXPECT_NE(head.find(" width=\"" + std::to_string(c.width) + "px\""), std::string::npos) << head;
        EXPECT_NE(head.find(" height=\"" + std::to_string(c.height) + "px\""), std::string::npos) << head;
        EXPECT_NE(head.find("viewBox=\"0 0 " + std::to_string(c.width) + " " + std::to_string(c.height) + "\""),
                  std::string::npos)
            << head;
        EXPECT_NE(bytes.find("</svg>"), std::string::npos);
        break;
    }
    case TPictureFormat::Pdf: {
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos) << "a whole file";
        // One page of the size at 96 pixels to the inch (0.75 point each).
        EXPECT_EQ(Count(bytes, "/Type /Page\n") + Count(bytes, "/Type /Page\r") + Count(bytes, "/Type /Page "),
                  1u);
        char box[80];
        std::snprintf(box, sizeof box, "/MediaBox [0 0 %.6f %.6f]", c.width * 0.75, c.height * 0.75);
        EXPECT_NE(bytes.find(box), std::string::npos) << box;
        // Drawn with paths, the line in red, and no picture of the page.
        EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
        const std::string content = PdfContent(bytes);
        EXPECT_NE(content.find("1 0 0 SCN"), std::string::npos) << "the red line";
        EXPECT_GT(Count(content, " l\n"), 120u) << "the line through 121 minutes";
        EXPECT_NE(content.find("Tj"), std::string::npos) << "text as text";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotFormats,
                         ::testing::Values(TFormatCase{"Png300", "p.png", 300, 200},
                                           TFormatCase{"Png400", "p.png", 400, 300},
                                           TFormatCase{"PngSmallest", "p.png", 16, 16},
                                           TFormatCase{"PngLargest", "p.png", 8192, 8192},
                                           TFormatCase{"Svg800", "p.svg", 800, 600},
                                           TFormatCase{"SvgOdd", "p.SVG", 333, 17},
                                           TFormatCase{"Pdf800", "p.pdf", 800, 600},
                                           TFormatCase{"Pdf4000", "p.PDF", 4000, 3000},
                                           TFormatCase{"PdfSmall", "p.pdf", 300, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif  // CHICAGO_TEST_PLOT

// ---- usage errors ----------------------------------------------------------

TEST_F(Exports, RefusesBadOptionsBeforeWritingAnything)
{
    const std::vector<std::string> storm{"1000", "10", "1", "0.5", "10", "10", "0.4"};
    const std::string csv = Path("a.csv");
    const std::vector<std::vector<std::string>> cases{
        {"--swmm", Path("s.dat"), "--swmm-name", "two words"},
        {"--swmm", Path("s.dat"), "--swmm-name", "semi;colon"},
        {"--swmm", Path("s.dat"), "--swmm-name", "quo\"te"},
        {"--swmm", Path("s.dat"), "--swmm-name", ""},
        {"--swmm", Path("s.dat"), "--swmm-name", std::string(50, 'N')},
        {"--swmm", Path("s.dat"), "--swmm-name", "Gr\xC3\xBCn"},
        {"--swmm-name", "Storm"},
        {"--swmm-inline"},
        {"--plot", Path("storm.jpg")},
        {"--plot", Path("storm")},
        {"--plot", Path("p.png"), "--plot-size", "800"},
        {"--plot", Path("p.png"), "--plot-size", "800x"},
        {"--plot", Path("p.png"), "--plot-size", "0x600"},
        {"--plot", Path("p.png"), "--plot-size", "15x600"},
        {"--plot", Path("p.png"), "--plot-size", "800x8193"},
        {"--plot", Path("p.png"), "--plot-size", "-800x600"},
        {"--plot", Path("p.png"), "--plot-size", "80 0x600"},
        {"--plot-size", "800x600"},
        {"--csv", ""},
        {"--csv"},
        // An export that would replace a data file or another export.
        {"--csv", Path("raindata.txt")},
        {"--csv", Path("x.csv"), "--swmm", Path("x.csv")},
        {"--smooth", "--swmm", Path("Total_raindata.txt")},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args{"--dir", dir.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), storm.begin(), storm.end());
        EXPECT_EQ(Run(args), 2) << ::testing::PrintToString(options);
        EXPECT_NE(err_.find("--help"), std::string::npos);
        EXPECT_TRUE(out_.empty());
        EXPECT_TRUE(Entries().empty()) << ::testing::PrintToString(options);
    }
}

TEST_F(Exports, AcceptsTheLimitsOfNameAndSize)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--swmm", Path("s.dat"), "--swmm-inline", "--swmm-name",
                   std::string(49, 'N'), "1000", "10", "1", "0.5", "10", "3", "0.4"}),
              0)
        << err_;
    EXPECT_EQ(ReadSwmmSeries(ReadAll(Path("s.dat")), std::string(49, 'N')).values.size(), 4u);
    // "=" joins an option to its value too.
    ASSERT_EQ(Run({"--dir=" + dir.string(), "--csv=" + Path("eq.csv"), "1000", "10", "1", "0.5", "10", "3",
                   "0.4"}),
              0)
        << err_;
    EXPECT_TRUE(fs::exists(Path("eq.csv")));
}

// ---- failures --------------------------------------------------------------

TEST_F(Exports, FailedCommandWritesNoExport)
{
    EXPECT_EQ(Run({"--dir", dir.string(), "--csv", Path("a.csv"), "--swmm", Path("a.dat"), "1000", "10", "1",
                   "0.5", "10", "10", "1.5"}),
              1);
    EXPECT_EQ(err_, "r值超出取值范围！\n");
    EXPECT_FALSE(fs::exists(Path("a.csv")));
    EXPECT_FALSE(fs::exists(Path("a.dat")));
}

// An export that cannot be written is found before the first data file is
// created: the run fails naming it, and the data files keep what they held.
TEST_F(Exports, ExportThatCannotBeWrittenStopsTheRunBeforeTheDataFiles)
{
    { std::ofstream(Path("afile")) << "x"; }
    { std::ofstream(Path("kept.csv")) << "old"; }
    chicago::testing::MakeReadOnly(Path("kept.csv"));
    // (A missing folder is a usage error, found before: test_arguments.cpp.)
    struct {
        std::string option, path, message;
    } const cases[] = {
        {"--csv", Path("kept.csv"), "File access denied."},
        {"--swmm", Path("kept.csv"), "File access denied."},
#if CHICAGO_TEST_PLOT
        {"--plot", Path("kept.png"), "File access denied."},
#endif
    };
    { std::ofstream(Path("kept.png"), std::ios::binary) << "old"; }
    chicago::testing::MakeReadOnly(Path("kept.png"));
    for (const auto& c : cases) {
        { std::ofstream(Path("raindata.txt"), std::ios::binary) << "old\r\n"; }
        std::vector<std::string> args{"--dir", dir.string(), "--smooth", "--csv", Path("good.csv")};
        args.insert(args.end(), {c.option, c.path, "1000", "10", "1", "0.5", "10", "10", "0.4"});
        if (c.option == "--csv")
            args.erase(args.begin() + 3, args.begin() + 5);
        EXPECT_EQ(Run(args), 1) << c.path;
        EXPECT_EQ(err_, c.path + ": " + c.message + "\n");
        EXPECT_TRUE(out_.empty()) << "no summary for a run whose export failed";
        EXPECT_EQ(ReadAll(Path("raindata.txt")), "old\r\n") << c.path;
        EXPECT_FALSE(fs::exists(Path("Total_raindata.txt"))) << c.path;
        EXPECT_FALSE(fs::exists(Path("good.csv"))) << c.path;
    }
    EXPECT_EQ(ReadAll(Path("kept.csv")), "old");
    EXPECT_EQ(ReadAll(Path("kept.png")), "old");
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// An export's own fault is found with the storm, before the data files,
// and names the export.
TEST_F(Exports, AFaultInAnExportNamesIt)
{
    // About 6.6e306 mm/min is a double; 60 times it is not.
    for (const char* option : {"--swmm", "--csv"}) {
        EXPECT_EQ(Run({"--dir", dir.string(), option, Path("a.dat"), "1e308", "1", "1", "0", "1e10", "2", "0.5"}),
                  1);
        EXPECT_EQ(err_, Path("a.dat") + ": Floating point overflow.\n");
        EXPECT_TRUE(Entries().empty());
    }
    // The same storm at a scale that makes it fit is written; one that
    // makes a storm overflow that would fit is the scale's fault.
    EXPECT_EQ(Run({"--dir", dir.string(), "--scale", "0.1", "--swmm", Path("a.dat"), "1e308", "1", "1", "0", "1e10",
                   "2", "0.5"}),
              0)
        << err_;
    Renew();
    EXPECT_EQ(Run({"--dir", dir.string(), "--scale", "1e3", "--swmm", Path("a.dat"), "1e305", "1", "1", "0", "1e10",
                   "2", "0.5"}),
              2);
    EXPECT_EQ(err_, "chicago-storm-cli: --scale: the scaled storm leaves the range of numbers (" + Path("a.dat") +
                        ": Floating point overflow)\nTry 'chicago-storm-cli --help' for more information.\n");
    EXPECT_TRUE(Entries().empty());
}

// A hard link to a data file is that data file, whatever its name.
TEST_F(Exports, AHardLinkToADataFileIsRefused)
{
    { std::ofstream(Path("raindata.txt"), std::ios::binary) << "old\r\n"; }
    fs::create_hard_link(Path("raindata.txt"), Path("h.csv"));
    EXPECT_EQ(Run({"--dir", dir.string(), "--csv", Path("h.csv"), "1000", "10", "1", "0.5", "10", "10", "0.4"}), 2);
    EXPECT_NE(err_.find("would overwrite another file of the run"), std::string::npos) << err_;
    EXPECT_EQ(ReadAll(Path("raindata.txt")), "old\r\n");
}

// A disk that fills while an export is written leaves no part of it.
TEST_F(Exports, AFullDiskLeavesNoHalfWrittenExport)
{
    std::string why;
    const fs::path small = dir / "m";
    fs::create_directory(small);
    const std::optional<std::string> seen = chicago::testing::RunOnSmallFileSystem(
        small, 64 * 1024,
        [&]() -> std::string {
            std::ostringstream out, err;
            const int status = RunCommandLine({"--dir", small.string(), "--csv", (small / "s.csv").string(), "--swmm",
                                               (small / "s.dat").string(), "1000", "10", "1", "0.5", "10", "1500", "0.4"},
                                              ".", out, err);
            std::ostringstream seen;
            seen << status << '|' << err.str() << '|';
            for (const auto& e : fs::directory_iterator(small))
                seen << ' ' << e.path().filename().string();
            return seen.str();
        },
        &why);
    if (!seen)
        GTEST_SKIP() << "no small file system here: " << why;
    // raindata.txt (13 KB) fits; the CSV (about 100 KB) does not, and the
    // run leaves the folder as it found it.
    EXPECT_EQ(*seen, "1|" + (small / "s.csv").string() + ": Disk full.\n|");
}

// Two runs into one folder: the second finds the first's files held until
// the first has written its last file, so it ends with the lock message and
// the first run's files are complete and of one storm.
TEST_F(Exports, ASecondRunFindsEveryFileHeldUntilTheFirstIsComplete)
{
    // The second run starts after the first has written raindata.txt,
    // while it puts its CSV in place, and while it lets go of its files:
    // the first file a run takes (its CSV here) is the last it lets go. The
    // second run takes its CSV first too, and finds it held once the
    // first has put its own in place; before that it finds the folder held.
    struct Moment {
        chicago::TFileEvent when;
        const char* file;
        bool csvInPlace;
    };
    const Moment moments[] = {
        {chicago::TFileEvent::Closed, "raindata.txt", false},
        {chicago::TFileEvent::Committing, "s.csv", false},
        {chicago::TFileEvent::Committed, "raindata.txt", true},
        {chicago::TFileEvent::Releasing, "raindata.txt", true},
        {chicago::TFileEvent::Releasing, "Total_raindata.txt", true},
    };
    for (const auto& [when, file, csvInPlace] : moments) {
        Renew();
        int secondStatus = -1;
        std::string secondErr;
        bool done = false;
        const auto previous = chicago::SetFileEventHook([&](chicago::TFileEvent event, const std::string& path) {
            if (event != when || fs::path(path).filename() != file || done)
                return;
            done = true;
            std::ostringstream out, err;
            secondStatus = RunCommandLine({"--dir", dir.string(), "--smooth", "--csv", Path("s.csv"), "1000", "10",
                                           "1", "0.5", "2", "20", "0.5"},
                                          ".", out, err);
            secondErr = err.str();
        });
        const int first = Run({"--dir", dir.string(), "--smooth", "--csv", Path("s.csv"), "1000", "10", "1", "0.5",
                               "10", "10", "0.4"});
        chicago::SetFileEventHook(previous);
        ASSERT_TRUE(done);
        EXPECT_EQ(first, 0) << err_;
        EXPECT_EQ(secondStatus, 1);
        EXPECT_EQ(secondErr, csvInPlace ? Path("s.csv") + ": I/O error 32.\n" : "I/O error 32.\n");
        EXPECT_EQ(CrLfLines(ReadAll(Path("raindata.txt"))).size(), 11u);
        EXPECT_EQ(CrLfLines(ReadAll(Path("Total_raindata.txt"))).size(), 11u);
        EXPECT_EQ(CrLfLines(ReadAll(Path("s.csv"))).size(), 12u);
        EXPECT_EQ(CrLfLines(ReadAll(Path("raindata.txt")))[4],
                  FormatFourDecimals(ExpectedSeries({"1000", "10", "1", "0.5", "10", "10", "0.4"}, ".", true)[4], "."));
    }
}

// Data files held by other programs, with either kind of lock, are held.
TEST_F(Exports, ADataFileLockedByAnotherProgramIsHeld)
{
    using chicago::testing::TLockKind;
    for (const TLockKind kind : {TLockKind::Flock, TLockKind::Fcntl, TLockKind::Lockf}) {
        { std::ofstream(Path("raindata.txt"), std::ios::binary) << "old\r\n"; }
        chicago::testing::LockHolder holder(Path("raindata.txt"), kind);
        EXPECT_EQ(Run({"--dir", dir.string(), "1000", "10", "1", "0.5", "10", "10", "0.4"}), 1)
            << chicago::testing::LockKindName(kind);
        EXPECT_EQ(err_, "I/O error 32.\n");
        EXPECT_EQ(ReadAll(Path("raindata.txt")), "old\r\n");
    }
}

#ifndef _WIN32  // the Windows program's standard output: tests/cli/test_cli_windows.cpp
// A summary that a closed pipe cannot take is a broken pipe, not a held file.
TEST_F(Exports, ABrokenPipeIsReportedAsOne)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    {
        __gnu_cxx::stdio_filebuf<char> buffer(fds[1], std::ios::out);
        std::ostream out(&buffer);
        std::ostringstream err;
        EXPECT_EQ(RunCommandLine({"--dir", dir.string(), "1000", "10", "1", "0.5", "10", "10", "0.4"}, ".", out, err),
                  1);
        EXPECT_EQ(err.str(), "I/O error 109.\n");
    }
    std::signal(SIGPIPE, previous);
}
#endif

// ---- several return periods ------------------------------------------------

TEST_F(Exports, ReturnPeriodsRunOncePerPeriodIntoItsFolder)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--smooth", "--csv", "storm.csv", "--swmm", "storm.dat",
                   "--return-periods", "1,2,10,100", "1000", "10", "1", "0.5", "120", "0.4"}),
              0)
        << err_;
    const std::vector<std::string> periods{"1", "2", "10", "100"};
    std::string summaries;
    std::vector<std::string> expected;
    for (const std::string& p : periods) {
        for (const char* f : {"Total_raindata.txt", "raindata.txt", "storm.csv", "storm.dat"})
            expected.push_back("P" + p + "/" + f);
        expected.push_back("P" + p);

        // Each folder holds what a single run with that P writes.
        const fs::path single = dir / ("single" + p);
        fs::create_directory(single);
        std::ostringstream out, err;
        ASSERT_EQ(RunCommandLine({"--dir", single.string(), "--smooth", "1000", "10", "1", "0.5", p, "120", "0.4"},
                                 ".", out, err),
                  0);
        summaries += out.str();
        for (const char* f : {"raindata.txt", "Total_raindata.txt"})
            EXPECT_EQ(ReadAll(dir / ("P" + p) / f), ReadAll(single / f)) << p << " " << f;
        fs::remove_all(single);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(out_, summaries) << "one summary line per period, in order";
}

TEST_F(Exports, ReturnPeriodsWithADecimalCommaAreSeparatedBySemicolons)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--return-periods", "2,5;10", "1000", "10", "1", "0,5", "10", "0,4"},
                  ","),
              0)
        << err_;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"P10", "P10/raindata.txt", "P2,5", "P2,5/raindata.txt"}));
    EXPECT_EQ(out_.find("重现期2,5年"), 0u) << out_;
}

TEST_F(Exports, BadReturnPeriodListWritesNothing)
{
    struct {
        const char* list;
        std::vector<std::string> texts;
        const char* message;
    } const cases[] = {
        {"1,x,5", {"1000", "10", "1", "0.5", "10", "0.4"}, "'x' is not a valid floating point value.\n"},
        {"1,,5", {"1000", "10", "1", "0.5", "10", "0.4"}, "'' is not a valid floating point value.\n"},
        {"1,5,", {"1000", "10", "1", "0.5", "10", "0.4"}, "'' is not a valid floating point value.\n"},
        // P = 0 is a number, but lg 0 faults in the derived values.
        {"1,2,0", {"1000", "10", "1", "0.5", "10", "0.4"}, "Floating point division by zero.\n"},
        {"1,1e999", {"1000", "10", "1", "0.5", "10", "0.4"}, "Floating point overflow.\n"},
        {"1,2", {"1000", "10", "1", "0.5", "10", "1.5"}, "r值超出取值范围！\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--dir", (dir / "out").string(), "--csv", "storm.csv", "--return-periods",
                                      c.list};
        args.insert(args.end(), c.texts.begin(), c.texts.end());
        EXPECT_EQ(Run(args), 1) << c.list;
        EXPECT_EQ(err_, c.message) << c.list;
        EXPECT_TRUE(out_.empty()) << c.list;
        EXPECT_TRUE(Entries().empty()) << c.list;
    }
}

TEST_F(Exports, AStormThatFaultsEndsTheRunAtItsPeriod)
{
    // Every period reads well, but only the larger one's storm overflows
    // (its mm/h, found before its data files; without exports, its running
    // total): the run fails at that period, and since a batch puts its
    // sets in place only once every period's files are written, the
    // smaller period's files are not written either.
    ASSERT_EQ(Run({"--dir", (dir / "out").string(), "--csv", "storm.csv", "--return-periods", "1,1e300",
                   "1e307", "1", "1", "0", "10", "0.5"}),
              1);
    EXPECT_EQ(err_, (dir / "out").string() + "/P1e+300/storm.csv: Floating point overflow.\n");
    EXPECT_TRUE(out_.empty());
    EXPECT_TRUE(fs::is_empty(dir / "out" / "P1"));
    EXPECT_FALSE(fs::exists(dir / "out" / "P1e+300" / "raindata.txt"));
    Renew();
    ASSERT_EQ(Run({"--dir", (dir / "out").string(), "--return-periods", "1,1e300", "1e307", "1", "1", "0", "10",
                   "0.5"}),
              1);
    EXPECT_EQ(err_, "Floating point overflow.\n");
    EXPECT_TRUE(fs::is_empty(dir / "out" / "P1"));
}

TEST_F(Exports, ReturnPeriodsTakeSixTextsAndPlainExportNames)
{
    const std::vector<std::vector<std::string>> cases{
        {"--return-periods", "1,2", "1000", "10", "1", "0.5", "10", "10", "0.4"},
        {"--return-periods", "1,2", "1000", "10", "1", "0.5", "10"},
        {"--return-periods", "1,2", "--csv", "sub/storm.csv", "1000", "10", "1", "0.5", "10", "0.4"},
        {"--return-periods", "1,2", "--csv", Path("storm.csv"), "1000", "10", "1", "0.5", "10", "0.4"},
        {"--return-periods", "1,2", "--plot", "..", "1000", "10", "1", "0.5", "10", "0.4"},
        {"--return-periods", "1,2", "--csv", "raindata.txt", "1000", "10", "1", "0.5", "10", "0.4"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args{"--dir", dir.string()};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(Run(args), 2) << ::testing::PrintToString(options);
        EXPECT_TRUE(Entries().empty());
    }
}

}  // namespace
}  // namespace chicago
