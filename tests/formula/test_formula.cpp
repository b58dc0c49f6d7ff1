#include "formula/formula.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "storm/formula_depth.h"
#include "storm/number_text.h"
#include "storm/parameters.h"

namespace chicago {
namespace {

constexpr const char* kSource = R"toml([source]
city = "深圳市"
zone = "西部"
authority = "深圳市气象局"
document = "深圳市暴雨强度公式及查算图表（2024）"
year = 2024
)toml";

TFormulaFile Parse(const std::string& body) { return ParseFormulaText(std::string(kSource) + body, "f.toml"); }

std::string ParseError(const std::string& text)
{
    try {
        ParseFormulaText(text, "f.toml");
    } catch (const TFormulaError& e) {
        return e.message();
    }
    return "(no error)";
}

// Shenzhen west's row for P = 2 (L/(s·ha)).
const std::string kSingleTwoYears = R"toml(
[[single]]
P = 2
unit = "L/(s·ha)"
A = 10533.525
b = 30.983
n = 0.926
)toml";

// Suzhou's overall form in mm/min.
const std::string kOverallInMmPerMinute = "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n";

// A band 1—10 in ln.
const std::string kLnBand = R"toml(
[[banded]]
P_min = 1
P_max = 10
log = "ln"
unit = "mm/min"
A = [10, 2, 0.5]
b = [5, 3, 0]
n = [0.6, 0.05, -1]
)toml";

// Two bands, 1—10 in ln and 10—100 in lg.
const std::string kTwoBands = kLnBand + R"toml(
[[banded]]
P_min = 10
P_max = 100
log = "lg"
unit = "mm/min"
A = [20, 1, 0]
b = [8, 1, 0]
n = [0.7, 0.01, 0]
)toml";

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
        {source + replace(band, "log = \"ln\"", "log = \"log10\""),
         "f.toml: [banded] 1, log: 'log10' is neither \"ln\" nor \"lg\""},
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

// The storm's coefficients, and the IntensityCoefficient they give.
TStormParameters Storm(const TResolvedFormula& f, const std::string& P)
{
    const auto text = [](double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return std::string(buffer);
    };
    return ReadStormParameters({text(f.A), text(f.b), text(f.c), text(f.n), P, "180", "0.5"}, {}, ".");
}

TEST(FormulaResolve, ShenzhenWestSingleTwoYearDepths)
{
    const TFormulaFile f = Parse(kSingleTwoYears);
    const TResolvedFormula r = ResolveFormula(f, ChooseForm(f, std::nullopt), 2);
    EXPECT_EQ(r.form, TFormulaForm::Single);
    EXPECT_EQ(r.A, 10533.525);
    EXPECT_EQ(r.b, 30.983);
    EXPECT_EQ(r.c, 0);
    EXPECT_EQ(r.n, 0.926);
    EXPECT_EQ(r.source.zone, "西部");
    EXPECT_EQ(r.formText, "单一重现期 P = 2（L/(s·ha)）");
    const TStormParameters storm = Storm(r, "2");
    // The report's depth table, to its three decimals: 167, not 166.67
    // (which would give D(5) = 11.448).
    EXPECT_EQ(std::round(FormulaDepth(storm, 5) * 1000), 11426);
    EXPECT_EQ(std::round(FormulaDepth(storm, 180) * 1000), 79961);
}

TEST(FormulaResolve, BandedLnAndLgAgreeWithTheHandComputation)
{
    const TFormulaFile f = Parse(kLnBand + R"toml(
[[banded]]
P_min = 10
P_max = 100
log = "lg"
unit = "L/(s·ha)"
A = [2000, 900, 0.2]
b = [12, 1.5, 0]
n = [0.7, 0.02, -3]
)toml");
    const auto near12 = [](double got, double want) { EXPECT_NEAR(got, want, std::fabs(want) * 1e-12) << want; };
    // 167·(10 + 2 ln 3.5), 5 + 3 ln 4, 0.6 + 0.05 ln 5
    const TResolvedFormula ln = ResolveFormula(f, TFormulaForm::Banded, 4);
    near12(ln.A, 2088.422831477452910559832);
    near12(ln.b, 9.158883083359671856503393);
    near12(ln.n, 0.6804718956217050187300380);
    EXPECT_EQ(ln.c, 0);
    EXPECT_EQ(ln.unit, TFormulaUnit::MillimetresPerMinute);
    // 2000 + 900 lg 24.8, 12 + 1.5 lg 25, 0.7 + 0.02 lg 28
    const TResolvedFormula lg = ResolveFormula(f, TFormulaForm::Banded, 25);
    near12(lg.A, 3255.006512743594638777129);
    near12(lg.b, 14.09691001300805641435878);
    near12(lg.n, 0.7289431606268443844227939);
}

TEST(FormulaResolve, AnEdgeBelongsToTheBandThatStartsThere)
{
    const TFormulaFile f = Parse(kTwoBands);
    const auto bandB = [&](double P) { return ResolveFormula(f, TFormulaForm::Banded, P).b; };
    // 5 + 3 ln P below 10, 8 + lg P from 10 on; the last band holds 100.
    EXPECT_DOUBLE_EQ(bandB(1), 5);
    EXPECT_DOUBLE_EQ(bandB(9.999), 5 + 3 * std::log(9.999));
    EXPECT_DOUBLE_EQ(bandB(10), 9);
    EXPECT_DOUBLE_EQ(bandB(100), 10);

    std::string includes = kTwoBands;
    includes.replace(includes.find("P_max = 10\n"), 11, "P_max = 10\nincludes_P_max = true\n");
    const TFormulaFile g = Parse(includes);
    EXPECT_DOUBLE_EQ(ResolveFormula(g, TFormulaForm::Banded, 10).b, 5 + 3 * std::log(10.0));
    EXPECT_DOUBLE_EQ(ResolveFormula(g, TFormulaForm::Banded, 10.5).b, 8 + std::log10(10.5));
    EXPECT_EQ(g.Coverage(), "banded: 1 <= P <= 10, 10 < P <= 100");
    EXPECT_EQ(ResolveFormula(g, TFormulaForm::Banded, 10).formText, "区间参数 1 ≤ P ≤ 10，ln（mm/min）");
    EXPECT_EQ(ResolveFormula(f, TFormulaForm::Banded, 10).formText, "区间参数 10 ≤ P ≤ 100，lg（mm/min）");
}

TEST(FormulaResolve, APeriodOutsideTheFileListsWhatItCovers)
{
    const TFormulaFile f = Parse(kSingleTwoYears + R"toml(
[[single]]
P = 5
unit = "L/(s·ha)"
A = 11000
b = 31
n = 0.9
)toml" + kTwoBands);
    const struct {
        TFormulaForm form;
        double P;
        const char* held;
    } cases[] = {
        {TFormulaForm::Single, 3, "no [[single]] row"},
        {TFormulaForm::Banded, 0.5, "no [[banded]] band"},
        {TFormulaForm::Banded, 100.5, "no [[banded]] band"},
    };
    for (const auto& c : cases) {
        try {
            ResolveFormula(f, c.form, c.P);
            ADD_FAILURE() << c.P;
        } catch (const TFormulaError& e) {
            std::ostringstream P;
            P << c.P;
            EXPECT_EQ(e.message(), "f.toml: P = " + P.str() + " is held by " + c.held +
                                       " (there is no interpolation between them); the file covers single: P = 2, "
                                       "5; banded: 1 <= P < 10, 10 <= P <= 100");
        }
    }
}

TEST(FormulaResolve, TheFormIsTheOnlyOneOrTheOneNamed)
{
    const TFormulaFile one = Parse(kTwoBands);
    EXPECT_EQ(ChooseForm(one, std::nullopt), TFormulaForm::Banded);
    EXPECT_EQ(ChooseForm(one, TFormulaForm::Banded), TFormulaForm::Banded);
    const auto error = [](const TFormulaFile& f, std::optional<TFormulaForm> form) {
        try {
            ChooseForm(f, form);
        } catch (const TFormulaError& e) {
            return e.message();
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(error(one, TFormulaForm::Overall), "f.toml: no [overall] form: the file holds banded");
    const TFormulaFile two = Parse(kOverallInMmPerMinute + kTwoBands);
    EXPECT_EQ(error(two, std::nullopt),
              "f.toml: the file holds several forms (overall, banded): choose one with --form");
    EXPECT_EQ(ChooseForm(two, TFormulaForm::Overall), TFormulaForm::Overall);
}

// In mm/min the program's A is 167·A1 in extended precision, rounded once;
// the overall form keeps its c.
TEST(FormulaResolve, OverallInEitherUnit)
{
    const TFormulaFile mm = Parse(kOverallInMmPerMinute);
    const TResolvedFormula r = ResolveFormula(mm, TFormulaForm::Overall, 5);
    EXPECT_EQ(r.A, static_cast<double>(167.0L * 17.969));
    EXPECT_NEAR(r.A, 3000.823, 1e-9);
    EXPECT_EQ(r.c, 1.24);
    EXPECT_EQ(r.b, 18.415);
    EXPECT_EQ(r.formText, "总公式（mm/min）");
    const TFormulaFile litres = Parse("[overall]\nunit = \"L/(s*ha)\"\nA = 3000.823\nb = 18.415\nc = 1.24\nn = 0.785\n");
    EXPECT_EQ(ResolveFormula(litres, TFormulaForm::Overall, 5).A, 3000.823);
    EXPECT_NEAR(FormulaDepth(Storm(ResolveFormula(litres, TFormulaForm::Overall, 5), "5"), 60),
                FormulaDepth(Storm(r, "5"), 60), 1e-9);
}

TEST(FormulaResolve, CoefficientTextsReadBackAsTheNumbers)
{
    const double values[] = {3000.823, 167.0L * 17.969, 0.1 + 0.2, 1e-30, 123456789012345678901234.0, -0.0, 0};
    for (const double v : values)
        for (const char* sep : {".", ","}) {
            const std::string text = NumberFieldText(v, sep);
            EXPECT_EQ(ParseNumberText(text, sep), v) << text;
        }
    EXPECT_EQ(NumberFieldText(30.983, ","), "30,983");
    EXPECT_EQ(NumberFieldText(-0.0, "."), "0");
}

TEST(FormulaResolve, SourceLine)
{
    TFormulaFileSource s{"深圳市", "西部", "深圳市气象局", "深圳市暴雨强度公式及查算图表（2024）", 2024, ""};
    EXPECT_EQ(SourceLine(s), "深圳市 西部, 深圳市气象局, 深圳市暴雨强度公式及查算图表（2024）, 2024");
    s.zone.clear();
    EXPECT_EQ(SourceLine(s), "深圳市, 深圳市气象局, 深圳市暴雨强度公式及查算图表（2024）, 2024");
}

}  // namespace
}  // namespace chicago
