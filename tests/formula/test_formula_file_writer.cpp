#include <string>

#include <gtest/gtest.h>

#include "formula/formula.h"

namespace chicago {
namespace {

TFormulaFile EveryForm()
{
    TFormulaFile file;
    file.source = {"深圳市", "西部", "深圳市气象局", "a \"quoted\" \\ title\twith a tab", 2024, ""};
    file.overall = TOverallFormula{TFormulaUnit::MillimetresPerMinute, 17.969, 18.415, 1.24, 0.785};
    file.single.push_back({2, TFormulaUnit::LitresPerSecondHectare, 10533.525, 30.983, 0.926});
    file.single.push_back({2.5, TFormulaUnit::MillimetresPerMinute, 66.123456, 31, 0.9});
    file.banded.push_back({1, 10, true, TBandLog::Lg, TFormulaUnit::LitresPerSecondHectare, {2000, 900, 0.5},
                           {12, 3, -0.5}, {0.7, 0.03, 0.6}});
    file.banded.push_back({10, 100, false, TBandLog::Ln, TFormulaUnit::MillimetresPerMinute, {12, 10, 2},
                           {14, 2, 1}, {0.72, 0.02, -4}});
    return file;
}

// What the writer writes, the reader reads back: every form, both units,
// both logs, includes_P_max and a source text that needs escapes.
TEST(FormulaFileWriter, WhatItWritesReadsBackAsTheFile)
{
    const TFormulaFile file = EveryForm();
    const TFormulaFile back = ParseFormulaText(FormulaFileText(file, "heading", "line one\n\nline three"), "f.toml");
    EXPECT_EQ(back.source.city, file.source.city);
    EXPECT_EQ(back.source.zone, file.source.zone);
    EXPECT_EQ(back.source.document, file.source.document);
    EXPECT_EQ(back.source.year, file.source.year);
    ASSERT_TRUE(back.overall);
    EXPECT_EQ(back.overall->unit, TFormulaUnit::MillimetresPerMinute);
    EXPECT_EQ(back.overall->A, 17.969);
    EXPECT_EQ(back.overall->c, 1.24);
    ASSERT_EQ(back.single.size(), 2u);
    EXPECT_EQ(back.single[1].P, 2.5);
    EXPECT_EQ(back.single[1].unit, TFormulaUnit::MillimetresPerMinute);
    EXPECT_EQ(back.single[1].A, 66.123456);
    ASSERT_EQ(back.banded.size(), 2u);
    EXPECT_TRUE(back.banded[0].includesPMax);
    EXPECT_EQ(back.banded[0].log, TBandLog::Lg);
    EXPECT_EQ(back.banded[0].unit, TFormulaUnit::LitresPerSecondHectare);
    EXPECT_EQ(back.banded[1].log, TBandLog::Ln);
    EXPECT_EQ(back.banded[1].n, (TBandCoefficients{0.72, 0.02, -4}));
}

// The layout the fitting's files have always had, byte for byte.
TEST(FormulaFileWriter, WritesTheFittedLayout)
{
    TFormulaFile file;
    file.source = {"苏州市", "", "苏州市气象局", "fitted", 2025, "https://example.org/"};
    file.overall = TOverallFormula{TFormulaUnit::LitresPerSecondHectare, 3000.8230004, 18.415, 1.24, 0.785};
    file.single.push_back({2, TFormulaUnit::LitresPerSecondHectare, 10533.525, 30.983, 0.926});
    file.banded.push_back({2, 100, false, TBandLog::Ln, TFormulaUnit::MillimetresPerMinute, {15, 9, 0.3},
                           {12, 3, -0.5}, {0.7, 0.03, 0.6}});
    EXPECT_EQ(FormulaFileText(file, "Fitted from t.csv.", "a\n\nb"),
              "# Fitted from t.csv.\n"
              "\n[source]\ncity = \"苏州市\"\nauthority = \"苏州市气象局\"\ndocument = \"fitted\"\nyear = 2025\n"
              "address = \"https://example.org/\"\n"
              "\n[overall]            # q = A(1 + c lg P)/(t + b)^n\nunit = \"L/(s·ha)\"\n"
              "A = 3000.823000\nb = 18.415000\nc = 1.240000\nn = 0.785000\n"
              "\n[[single]]           # q = A/(t + b)^n\nP = 2\nunit = \"L/(s·ha)\"\n"
              "A = 10533.525000\nb = 30.983000\nn = 0.926000\n"
              "\n[[banded]]           # q = 167·A1/(t + b)^n; A1, b, n = p1 + p2·ln(P − p3)\n"
              "P_min = 2\nP_max = 100\nlog = \"ln\"\nunit = \"mm/min\"\n"
              "A = [15.000000, 9.000000, 0.300000]\nb = [12.000000, 3.000000, -0.500000]\n"
              "n = [0.700000, 0.030000, 0.600000]\n"
              "\n# a\n#\n# b\n");
}

// The peak ratio and its basis from a gauge's records go into [source]
// and come back; a broken basis names its key.
TEST(FormulaFileWriter, PeakRatioAndItsBasisReadBack)
{
    TFormulaFile file = EveryForm();
    file.source.peakRatio = TPeakRatioBasis{0.4552, {30, 60}, {28, 27}, {0.4405, 0.4167}, {0.2114, 0.217}};
    const std::string text = FormulaFileText(file, "heading", "");
    const TFormulaFile back = ParseFormulaText(text, "f.toml");
    ASSERT_TRUE(back.source.peakRatio);
    EXPECT_EQ(back.source.peakRatio->r, 0.4552);
    EXPECT_EQ(back.source.peakRatio->durations, (std::vector<double>{30, 60}));
    EXPECT_EQ(back.source.peakRatio->years, (std::vector<std::int64_t>{28, 27}));
    EXPECT_EQ(back.source.peakRatio->mean, (std::vector<double>{0.4405, 0.4167}));
    EXPECT_EQ(back.source.peakRatio->spread, (std::vector<double>{0.2114, 0.217}));
    EXPECT_FALSE(ParseFormulaText(FormulaFileText(EveryForm(), "h", ""), "f.toml").source.peakRatio);
    const std::string source = "[source]\ncity = \"c\"\nauthority = \"a\"\ndocument = \"d\"\nyear = 2020\n";
    const std::string overall = "[overall]\nunit = \"mm/min\"\nA = 10\nb = 10\nc = 1\nn = 0.7\n";
    const std::pair<std::string, std::string> bad[] = {
        {"r = 1.5\n", "f.toml: [source] r: 1.5 is no peak ratio: it lies between 0 and 1"},
        {"[source.r_basis]\nduration_min = [30]\nyears = [1]\nr_t = [0.4]\nspread = [0]\n",
         "f.toml: [source] r_basis: goes with r, the peak ratio it gives"},
        {"r = 0.4\n[source.r_basis]\nduration_min = [30, 60]\nyears = [1]\nr_t = [0.4]\nspread = [0]\n",
         "f.toml: [source.r_basis]: duration_min, years, r_t and spread are lists of one length"},
    };
    for (const auto& [extra, message] : bad) {
        try {
            ParseFormulaText(source + extra + overall, "f.toml");
            ADD_FAILURE() << extra;
        } catch (const TFormulaError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace chicago
