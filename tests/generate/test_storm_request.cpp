// The front ends' input read once: what the request holds, and where each
// failure of its texts is raised.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generate/storm_run.h"
#include "storm/number_text.h"

namespace chicago {
namespace {

constexpr const char* kFormula = R"toml([source]
city = "深圳市"
authority = "深圳市气象局"
document = "深圳市暴雨强度公式及查算图表（2024）"
year = 2024
[[single]]
P = 2
unit = "L/(s·ha)"
A = 10533.525
b = 30.983
n = 0.926
[[single]]
P = 5
unit = "mm/min"
A = 0.1
b = 1e-7
n = 0.5
)toml";

std::shared_ptr<const TFormulaChoice> SingleFormula()
{
    auto choice = std::make_shared<TFormulaChoice>();
    choice->file = ParseFormulaText(kFormula, "sz.toml");
    choice->form = TFormulaForm::Single;
    return choice;
}

TStormInput Typed(TStormTexts texts) { return TStormInput{std::move(texts), nullptr, std::nullopt, std::nullopt, false}; }

TEST(StormRequest, TypedTextsKeepTheirTextAndTheirValue)
{
    TStormInput input = Typed({"1000", "10", "1", " 0,5", "10", "120", "0,4"});
    input.smoothed = true;
    const TStormRequest request = ReadStormRequest(input, ",");
    ASSERT_EQ(request.periods.size(), 1u);
    EXPECT_EQ(request.periods[0].text, "10");
    const TRequestedStorm storm = StormOf(request, request.periods[0], ",");
    EXPECT_TRUE(storm.smoothed);
    EXPECT_FALSE(storm.formula);
    EXPECT_EQ(storm.Texts().n, " 0,5");
    const TStormParameters p = StormParametersOf(storm.numbers, {});
    EXPECT_EQ(p.n, 0.5);
    EXPECT_EQ(p.r, 0.4);
    EXPECT_EQ(p.DurationMinutes, 120);
}

TEST(StormRequest, EachReturnPeriodIsAStormOfItsOwn)
{
    TStormInput input = Typed({"1000", "10", "1", "0.5", "", "120", "0.4"});
    input.periods = std::vector<std::string>{"2", "x", "5"};
    input.tablePeriods = std::vector<std::string>{"1", "100"};
    const TStormRequest request = ReadStormRequest(input, ".");
    ASSERT_EQ(request.periods.size(), 3u);
    EXPECT_TRUE(request.periods[0].Read());
    EXPECT_FALSE(request.periods[1].Read());  // kept, for the run to report
    EXPECT_EQ(StormParametersOf(StormOf(request, request.periods[2], ".").numbers, {}).P, 5);
    EXPECT_THROW(StormParametersOf(StormOf(request, request.periods[1], ".").numbers, {}), EConvertError);

    ASSERT_TRUE(request.tablePeriods);
    const std::vector<TTypedNumber> table = TablePeriods(request, request.periods[0]);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].text, "100");
    EXPECT_EQ(DesignTableColumns(request, request.periods[0], ".").size(), 2u);
    // Without a table of its own, the design table is the storm's P alone.
    const TStormRequest single = ReadStormRequest(Typed({"1000", "10", "1", "0.5", "3", "120", "0.4"}), ".");
    ASSERT_EQ(TablePeriods(single, single.periods[0]).size(), 1u);
    EXPECT_EQ(TablePeriods(single, single.periods[0])[0].text, "3");
}

TEST(StormRequest, AFormulaFileGivesABCNAsNumbersForEachPeriod)
{
    TStormInput input = Typed({"typed", "over", "by", "hand", "", "120", "0,4"});
    input.formula = SingleFormula();
    input.periods = std::vector<std::string>{"2", "5"};
    const TStormRequest request = ReadStormRequest(input, ",");
    for (const TTypedNumber& P : request.periods) {
        const TRequestedStorm storm = StormOf(request, P, ",");
        ASSERT_TRUE(storm.formula);
        const TStormParameters p = StormParametersOf(storm.numbers, {});
        EXPECT_EQ(p.A, storm.formula->A);
        EXPECT_EQ(p.b, storm.formula->b);
        EXPECT_EQ(p.n, storm.formula->n);
        // Shown in the fewest digits that read back as them, with the
        // regional separator.
        EXPECT_EQ(ParseNumberText(storm.Texts().A, ","), p.A);
        EXPECT_EQ(ParseNumberText(storm.Texts().b, ","), p.b);
    }
    EXPECT_EQ(StormOf(request, request.periods[0], ",").Texts().A, "10533,525");
}

TEST(StormRequest, AFormulaFilesPeriodFailsWhereTheStormIsAskedFor)
{
    TStormInput input = Typed({"", "", "", "", "", "120", "0.4"});
    input.formula = SingleFormula();
    input.periods = std::vector<std::string>{"10", "x", ""};
    const TStormRequest request = ReadStormRequest(input, ".");  // reading raises nothing
    EXPECT_THROW(StormOf(request, request.periods[0], "."), TFormulaError);  // the file holds no P = 10
    EXPECT_THROW(StormOf(request, request.periods[1], "."), EConvertError);
    // No P to look up: A fails as P would, once the parameters are read.
    const TRequestedStorm empty = StormOf(request, request.periods[2], ".");
    EXPECT_FALSE(empty.formula);
    try {
        StormParametersOf(empty.numbers, {});
        ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), "'' is not a valid floating point value");
    }
}

}  // namespace
}  // namespace chicago
