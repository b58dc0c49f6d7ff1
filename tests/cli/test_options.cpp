// ParseCommandLine on its own: what each argument list reads as, and the
// one usage error each wrong one gives (no file is looked at).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/options.h"

namespace chicago {
namespace {

using TArgs = std::vector<std::string>;

TArgs With(TArgs front, const TArgs& back)
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

const TArgs kSeven{"1000", "10", "1", "0.5", "10", "120", "0.4"};

bool SameTexts(const TStormTexts& a, const TStormTexts& b)
{
    return a.A == b.A && a.b == b.b && a.c == b.c && a.n == b.n && a.P == b.P && a.T == b.T && a.r == b.r;
}

struct TReadCase {
    const char* what;
    TArgs args;
    TStormTexts texts;                          // the parameter texts by name
    std::function<bool(const TOptions&)> also;  // what else the options must hold
};

TEST(ParseCommandLine, ReadsTheTextsByTheirPlaceAndTheOptionsIntoTheirFields)
{
    const auto none = [](const TOptions&) { return true; };
    const TStormTexts seven{"1000", "10", "1", "0.5", "10", "120", "0.4"};
    const TReadCase cases[] = {
        {"seven texts", kSeven, seven, [](const TOptions& o) {
             return !o.smooth && o.directory.empty() && !o.Exports() && !o.formulaPath && !o.returnPeriods;
         }},
        {"options between the texts, each form of a value",
         {"1000", "--smooth", "10", "--dir", "out", "1", "0.5", "--csv=s.csv", "10", "120", "0.4"}, seven,
         [](const TOptions& o) { return o.smooth && o.directory == "out" && o.csvPath == "s.csv" && o.Exports(); }},
        {"the texts as given, spaces and all", {" 1000", "10 ", "1", "0.5", " 2 ", "120.", ",4"},
         {" 1000", "10 ", "1", "0.5", " 2 ", "120.", ",4"}, none},
        {"return periods in place of P", {"--return-periods", "2,5", "1000", "10", "1", "0.5", "120", "0.4"},
         {"1000", "10", "1", "0.5", "", "120", "0.4"}, [](const TOptions& o) { return o.returnPeriods == "2,5"; }},
        {"a formula file in place of A b c n", {"--formula", "sz.toml", "2", "120", "0.4"},
         {"", "", "", "", "2", "120", "0.4"},
         [](const TOptions& o) { return o.formulaPath == "sz.toml" && !o.formName; }},
        {"a formula file and periods: T and r alone",
         {"--formula=sz.toml", "--form", "single", "--return-periods", "2", "120", "0.4"},
         {"", "", "", "", "", "120", "0.4"}, [](const TOptions& o) { return o.formName == "single"; }},
        {"after -- every argument is a text", With({"1000", "10", "1", "0.5", "--"}, {"--10", "-1", "/2"}),
         {"1000", "10", "1", "0.5", "--10", "-1", "/2"}, none},
        {"a negative number is a text", {"1000", "-10", "1", "0.5", "10", "120", "0.4"},
         {"1000", "-10", "1", "0.5", "10", "120", "0.4"}, none},
        {"a repeated option keeps its last value", With({"--csv", "a.csv", "--csv", "b.csv"}, kSeven), seven,
         [](const TOptions& o) { return o.csvPath == "b.csv"; }},
        {"the picture's format from its name, its size", With({"--plot", "p.SVG", "--plot-size", "800X600"}, kSeven),
         seven,
         [](const TOptions& o) {
             return o.plotFormat == TPictureFormat::Svg && o.plotWidth == 800 && o.plotHeight == 600;
         }},
        {"a picture without a size takes the default", With({"--plot", "p.pdf"}, kSeven), seven,
         [](const TOptions& o) {
             return o.plotFormat == TPictureFormat::Pdf && o.plotWidth == kPictureWidth &&
                    o.plotHeight == kPictureHeight;
         }},
        {"an export to standard output", With({"--swmm", "-", "--swmm-inline", "--swmm-name", "R1"}, kSeven), seven,
         [](const TOptions& o) { return o.WritesToStandardOutput() && o.swmmInline && o.swmmName == "R1"; }},
        {"the export shapes kept as typed",
         With({"--idf-table", "i.csv", "--step", "5", "--scale", "1,2", "--start", "2026-07-01 14:00", "--pattern",
               "nested"},
              kSeven),
         seven,
         [](const TOptions& o) {
             return o.stepText == "5" && o.scaleText == "1,2" && o.startText == "2026-07-01 14:00" &&
                    o.patternText == "nested" && !o.WritesToStandardOutput();
         }},
        {"the report and the design table",
         With({"--report", "r.pdf", "--report-all-blocks", "--report-info", "i.toml", "--table", "t.csv",
               "--table-periods", "2,5", "--a-as-typed"},
              kSeven),
         seven,
         [](const TOptions& o) {
             return o.reportPath == "r.pdf" && o.reportAllBlocks && o.reportInfoPath == "i.toml" &&
                    o.tablePath == "t.csv" && o.tablePeriods == "2,5" && o.aAsTyped && o.ShapedExports();
         }},
    };
    for (const TReadCase& c : cases) {
        const TParsedCommandLine parsed = ParseCommandLine(c.args);
        ASSERT_EQ(parsed.request, TRequest::Run) << c.what << ": " << parsed.problem;
        EXPECT_TRUE(SameTexts(parsed.options.texts, c.texts)) << c.what;
        EXPECT_TRUE(c.also(parsed.options)) << c.what;
    }
}

TEST(ParseCommandLine, HelpAndVersionAreAnsweredWhereTheyAreMet)
{
    const struct {
        TArgs args;
        TRequest request;
    } cases[] = {
        {{"--help"}, TRequest::Help},
        {{"--version"}, TRequest::Version},
        {{"1", "--help", "--bogus", "/x"}, TRequest::Help},
        {{"--version", "--help"}, TRequest::Version},
        {{"--bogus", "--help"}, TRequest::UsageError},
        {{"--help=1"}, TRequest::UsageError},
        {{"--", "--help"}, TRequest::UsageError},  // a text, and too few of them
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(c.args).request, c.request) << ::testing::PrintToString(c.args);
}

TEST(ParseCommandLine, TheFirstProblemIsTheUsageError)
{
    const struct {
        TArgs args;
        const char* problem;
    } cases[] = {
        {{}, "expected 7 parameters (A b c n P T r), got 0"},
        {With(kSeven, {"8"}), "expected 7 parameters (A b c n P T r), got 8"},
        {With({"--return-periods", "2"}, kSeven), "expected 6 parameters (A b c n T r), got 7"},
        {{"--formula", "f.toml", "120", "0.4"}, "expected 3 parameters (P T r, with --formula in place of A b c n), got 2"},
        {{"--formula", "f.toml", "--return-periods", "2", "2", "120", "0.4"},
         "expected 2 parameters (T r, with --formula in place of A b c n), got 3"},
        // In the order of the arguments, before the count.
        {{"--smoth", "-h"}, "unknown option '--smoth'"},
        {{"-h", "--smoth"}, "unknown option '-h'"},
        {With({"/csv:x.csv"}, kSeven), "options begin with \"--\": for '/csv:x.csv' write --csv"},
        {With(kSeven, {"--csv"}), "--csv needs a value: --csv FILE"},
        {With({"--smooth=1"}, kSeven), "--smooth takes no value: '--smooth=1'"},
        // How the options go together, once every argument has read.
        {With({"--swmm-inline"}, kSeven), "--swmm-name and --swmm-inline go with --swmm FILE"},
        {With({"--plot", "p.gif"}, kSeven), "the --plot file must end in .png, .svg or .pdf"},
        {With({"--plot-size", "800x600"}, kSeven), "--plot-size goes with --plot FILE"},
        {With({"--report", "r.png"}, kSeven), "the --report file must end in .pdf"},
        {With({"--report-info", "i.toml"}, kSeven), "--report-info goes with --report FILE.pdf"},
        {With({"--step", "5"}, kSeven),
         "--step, --scale and --start shape the exports: add --csv, --swmm, --plot, --idf-table or --report"},
        {With({"--table", "t.csv", "--pattern", "nested"}, kSeven),
         "--pattern and --template shape the exports: add --csv, --swmm, --plot, --idf-table or --report"},
        {With({"--form", "single"}, kSeven), "--form goes with --formula FILE"},
        {{"--formula", "f.toml", "--form", "bands", "2", "120", "0.4"},
         "--form takes overall, single or banded, not 'bands'"},
        {With({"--table-periods", "2"}, kSeven), "--table-periods goes with --table FILE.csv"},
        // A combination problem comes before the count.
        {{"--swmm-inline"}, "--swmm-name and --swmm-inline go with --swmm FILE"},
    };
    for (const auto& c : cases) {
        const TParsedCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.request, TRequest::UsageError) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.problem, c.problem) << ::testing::PrintToString(c.args);
    }
}

TEST(ParseCommandLine, APictureSideOutOfRangeNamesTheRange)
{
    for (const char* size : {"0x600", "800x", "800", "800x600x1", "99999x600", "8OOx600", "-800x600"}) {
        const TParsedCommandLine parsed = ParseCommandLine(With({"--plot", "p.png", "--plot-size", size}, kSeven));
        EXPECT_EQ(parsed.request, TRequest::UsageError) << size;
        EXPECT_EQ(parsed.problem.rfind("--plot-size takes WxH, whole pixels from ", 0), 0u) << size << ": "
                                                                                           << parsed.problem;
    }
}

}  // namespace
}  // namespace chicago
