#include "formula/formula.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "formula_files.h"
#include "storm/formula_depth.h"
#include "storm/number_text.h"
#include "storm/parameters.h"

namespace chicago {
namespace {

using testing::kLnBand;
using testing::kOverallInMmPerMinute;
using testing::kSingleTwoYears;
using testing::kSource;
using testing::kTwoBands;
using testing::Parse;
using testing::ParseError;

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
