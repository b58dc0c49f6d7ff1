#include "formula/formula.h"

#include <string>

#include <gtest/gtest.h>

#include "formula_files.h"

namespace chicago {
namespace {

using testing::kLnBand;
using testing::kOverallInMmPerMinute;
using testing::kSingleTwoYears;
using testing::kSource;
using testing::kTwoBands;
using testing::Parse;
using testing::ParseError;

TEST(FormulaFile, ReadsTheSourceAndEveryForm)
{
    const TFormulaFile f = Parse(R"toml(
[overall]
unit = "L/(s·ha)"
A = 3000.823
b = 18.415
c = 1.24
n = 0.785
)toml" + kSingleTwoYears + kTwoBands);
    EXPECT_EQ(f.source.city, "深圳市");
    EXPECT_EQ(f.source.zone, "西部");
    EXPECT_EQ(f.source.authority, "深圳市气象局");
    EXPECT_EQ(f.source.document, "深圳市暴雨强度公式及查算图表（2024）");
    EXPECT_EQ(f.source.year, 2024);
    EXPECT_EQ(f.source.address, "");
    ASSERT_TRUE(f.overall);
    // The numbers are the correctly rounded doubles of their texts, as the
    // parameter fields read them, on every system.
    EXPECT_EQ(f.overall->A, 3000.823);
    EXPECT_EQ(f.overall->n, 0.785);
    ASSERT_EQ(f.single.size(), 1u);
    EXPECT_EQ(f.single[0].A, 10533.525);
    EXPECT_EQ(f.single[0].b, 30.983);
    ASSERT_EQ(f.banded.size(), 2u);
    EXPECT_EQ(f.banded[1].log, TBandLog::Lg);
    EXPECT_EQ((f.Forms()), (std::vector<TFormulaForm>{TFormulaForm::Overall, TFormulaForm::Single,
                                                      TFormulaForm::Banded}));
    EXPECT_EQ(f.Coverage(), "overall: every P; single: P = 2; banded: 1 <= P < 10, 10 <= P <= 100");
}

// Every mistake names the file, the table and the key.
TEST(FormulaFile, EveryMistakeNamesFileTableAndKey)
{
    const std::string& single = kSingleTwoYears;
    const std::string band = "\n[[banded]]\nP_min = 1\nP_max = 10\nlog = \"ln\"\nunit = \"mm/min\"\n"
                             "A = [10, 2, 0]\nb = [5, 3, 0]\nn = [0.6, 0.05, 0]\n";
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string source = kSource;
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"[source\n", "f.toml:1:8: not a TOML file: "},
        {single, "f.toml: [source]: missing: a formula file names its source"},
        {source, "f.toml: no formula: the file holds none of [overall], [[single]], [[banded]]"},
        {replace(source, "city = \"深圳市\"\n", "") + single, "f.toml: [source] city: missing"},
        {replace(source, "city = \"深圳市\"", "city = \"\"") + single,
         "f.toml: [source] city: is empty: a formula file names who published its formula"},
        {replace(source, "authority = \"深圳市气象局\"", "authority = \" \"") + single,
         "f.toml: [source] authority: is empty"},
        {replace(source, "document = \"深圳市暴雨强度公式及查算图表（2024）\"", "document = \"\"") + single,
         "f.toml: [source] document: is empty"},
        {replace(source, "year = 2024", "year = \"2024\"") + single,
         "f.toml: [source] year: '2024' is no year: a whole number"},
        {replace(source, "authority = \"深圳市气象局\"", "authority = 12") + single,
         "f.toml: [source] authority: 12 is no text: write it in double quotes"},
        {source + "town = \"x\"\n" + single, "f.toml: [source] town: is no key of this table"},
        {source + replace(single, "n = 0.926\n", ""), "f.toml: [single] 1, n: missing"},
        {source + replace(single, "b = 30.983", "b = \"30.983\""), "f.toml: [single] 1, b: '30.983' is no number"},
        {source + replace(single, "b = 30.983", "b = nan"), "f.toml: [single] 1, b: nan is no finite number"},
        {source + replace(single, "unit = \"L/(s·ha)\"", "unit = \"L/s/ha\""),
         "f.toml: [single] 1, unit: 'L/s/ha' is neither \"L/(s·ha)\" nor \"mm/min\""},
        {source + replace(single, "P = 2", "P = 0"), "f.toml: [single] 1, P: a return period is above 0 years"},
        {source + single + single, "f.toml: [single] 2, P: P = 2 is given in [[single]] 1 too"},
        {source + replace(single, "n = 0.926", "n = 0.926\nc = 1"), "f.toml: [single] 1, c: is no key of this table"},
        {source + "[single]\nP = 2\n", "f.toml: single: write it as the table [[single]]"},
        {source + "[[overall]]\nA = 1\n", "f.toml: overall: write it as the table [overall]"},
        {source + "[total]\nA = 1\n",
         "f.toml: 'total' is no table of a formula file ([source], [overall], [[single]], [[banded]])"},
        {source + replace(kOverallInMmPerMinute, "c = 1.24\n", ""), "f.toml: [overall] c: missing"},
        {source + replace(band, "P_max = 10", "P_max = 0.5"), "f.toml: [banded] 1, P_max: P_min is above P_max"},
        {source + replace(band, "P_max = 10", "P_max = 1"),
         "f.toml: [banded] 1, P_max: the band holds no return period: P_min = P_max"},
        {source + replace(band, "log = \"ln\"", "log = \"log2\""),
         "f.toml: [banded] 1, log: 'log2' is neither \"ln\" nor \"lg\" (nor \"log10\")"},
        {source + replace(band, "b = [5, 3, 0]", "b = [5, 3]"),
         "f.toml: [banded] 1, b: takes three numbers [p1, p2, p3] for p1 + p2·log(P − p3), not [ 5, 3 ]"},
        {source + replace(band, "A = [10, 2, 0]", "A = [10, \"2\", 0]"),
         "f.toml: [banded] 1, A: '2' is no number"},
        {source + replace(band, "n = [0.6, 0.05, 0]", "n = [0.6, 0.05, 1]"),
         "f.toml: [banded] 1, n: P − p3 is not above 0 at P = 1 (p3 = 1)"},
        {source + replace(band, "log = \"ln\"", "log = \"ln\"\nincludes_P_max = 1"),
         "f.toml: [banded] 1, includes_P_max: takes true or false, not 1"},
        {source + band + replace(replace(band, "P_min = 1\n", "P_min = 9\n"), "P_max = 10", "P_max = 100"),
         "f.toml: [banded] 2, P_min: the bands 1—10 and 9—100 overlap"},
        {source + replace(replace(band, "P_min = 1\n", "P_min = 12\n"), "P_max = 10", "P_max = 100") + band,
         "f.toml: [banded] 1, P_min: the bands 1—10 and 12—100 leave a gap"},
    };
    for (const Case& c : cases) {
        const std::string message = ParseError(c.text);
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.text;
    }
}

TEST(FormulaFile, TheLogIsReadAsTheReportsWriteIt)
{
    const std::string band = "\n[[banded]]\nP_min = 1\nP_max = 10\nlog = \"LOG\"\nunit = \"mm/min\"\n"
                             "A = [10, 2, 0]\nb = [5, 3, 0]\nn = [0.6, 0.05, 0]\n";
    const std::pair<const char*, TBandLog> cases[] = {
        {"ln", TBandLog::Ln}, {"Ln", TBandLog::Ln},    {"LN", TBandLog::Ln},    {"lg", TBandLog::Lg},
        {"LG", TBandLog::Lg}, {"Lg", TBandLog::Lg}, {"log10", TBandLog::Lg}, {"LOG10", TBandLog::Lg},
    };
    for (const auto& [written, log] : cases) {
        std::string text = band;
        text.replace(text.find("LOG"), 3, written);
        EXPECT_EQ(Parse(text).banded.at(0).log, log) << written;
    }
}

TEST(FormulaFile, AFileThatCannotBeReadNamesItself)
{
    try {
        ReadFormulaFile("no-such-formula.toml");
        FAIL() << "read a file that is not there";
    } catch (const TFormulaError& e) {
        EXPECT_EQ(e.message(), "no-such-formula.toml: File not found");
    }
}

TEST(FormulaFile, AnUpperBandMayStartOnTheHeldEdgeOfItsLog)
{
    // The lower band holds P = 10, so the upper one starts just above it and
    // its log of P − 10 is taken only above 0.
    const std::string text = std::string(kSource) + R"toml(
[[banded]]
P_min = 1
P_max = 10
includes_P_max = true
log = "ln"
unit = "mm/min"
A = [10, 2, 0]
b = [5, 3, 0]
n = [0.6, 0.05, 0]
[[banded]]
P_min = 10
P_max = 100
log = "ln"
unit = "mm/min"
A = [10, 2, 10]
b = [5, 3, 0]
n = [0.6, 0.05, 0]
)toml";
    EXPECT_NO_THROW(ParseFormulaText(text, "f.toml"));
    std::string loose = text;
    loose.replace(loose.find("includes_P_max = true\n"), 22, "");
    EXPECT_EQ(ParseError(loose), "f.toml: [banded] 2, A: P − p3 is not above 0 at P = 10 (p3 = 10)");
}

}  // namespace
}  // namespace chicago
