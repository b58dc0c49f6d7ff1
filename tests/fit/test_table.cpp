// A table's cells are numbers by the command line's rule, the one rule of
// every number the programs read.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fit/table.h"
#include "platform/errors.h"
#include "storm/number_text.h"

namespace chicago::fit {
namespace {

TEST(TableCells, AreNumbersByTheCommandLinesRule)
{
    const char* texts[] = {"1.783e", "1e",   "1E+",  "12.5",  " 12.5\t", "+3", "-3",  ".5",    "5.",
                           "1e3",    "1e-3", "1e999", "0x10", "inf",     "nan", "1,5", "1.5.2", "",
                           "-",      "+",    "e3",   "1e3x", "1 2",     "１"};
    for (const std::string text : texts) {
        std::optional<double> expected;
        try {
            std::string trimmed = text;
            while (!trimmed.empty() && (trimmed.back() == '\t' || trimmed.back() == ' '))
                trimmed.pop_back();
            expected = ParseNumberText(trimmed, ".");
        } catch (const EException&) {
        }
        EXPECT_EQ(ParseCell(text), expected) << "'" << text << "'";
    }
    EXPECT_EQ(ParseCell("1.783e"), 1.783);
    EXPECT_EQ(ParseCell("1e999"), std::nullopt);
    EXPECT_EQ(ParseCell("inf"), std::nullopt);
}

TEST(TableCells, ATableTakesAnExponentWithoutDigitsAsTheTemplateDoes)
{
    const TTable table = ParseTable("duration_min,P2,P5e,P10\n5,1.783e,2,3\n10,1,2,3\n20,1,2,3\n40,1,2,3\n",
                                    chicago::TFormulaUnit::MillimetresPerMinute, "t.csv");
    EXPECT_EQ(table.periods[1], 5);
    EXPECT_EQ(table.intensity[0][0], 1.783);
}

}  // namespace
}  // namespace chicago::fit
