#include "generate/format.h"

#include <cfloat>
#include <string>

#include <gtest/gtest.h>

#include "generate/commands.h"

namespace chicago {
namespace {

TEST(FourDecimals, Texts)
{
    struct Case {
        double value;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {0.0, ".", "0.0000"},
        {-0.0, ".", "0.0000"},
        {2.5, ".", "2.5000"},
        {1234.56789, ".", "1234.5679"},
        {0.12344, ".", "0.1234"},
        {-1.23456, ".", "-1.2346"},
        // halves go away from zero, also after an even digit
        {0.15625, ".", "0.1563"},
        {0.03125, ".", "0.0313"},
        {-0.03125, ".", "-0.0313"},
        {0.00005, ".", "0.0001"},
        {-0.00005, ".", "-0.0001"},
        // never a minus sign on a zero text
        {-0.00004, ".", "0.0000"},
        {0.000049, ".", "0.0000"},
        {-4.9e-324, ".", "0.0000"},
        // the carry adds an integer digit
        {0.99995, ".", "1.0000"},
        {-99.99996, ".", "-100.0000"},
        // digits beyond the 18th count as zeros
        {1e14, ".", "100000000000000.0000"},
        {123456789012345.678, ".", "123456789012345.6720"},
        {98765432109876543.0, ".", "98765432109876544.0000"},
        // the general form from 10^18 on
        {1e18, ".", "1E18"},
        {-2.5e20, ".", "-2.5E20"},
        {1.23456789012345678e25, ".", "1.23456789012346E25"},
        {DBL_MAX, ".", "1.79769313486232E308"},
        {-2.5e20, ",", "-2,5E20"},
        {999999999999999999.4, ".", "1E18"},
        // the regional separator
        {0.1234, ",", "0,1234"},
        {-1234.56789, ",", "-1234,5679"},
        {3.75, "٫", "3٫7500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFourDecimals(c.value, c.separator), c.text);
    }
}

TEST(FourDecimals, MinuteLabelAndSummary)
{
    EXPECT_EQ(MinuteLabel(0), "        0");
    EXPECT_EQ(MinuteLabel(12), "        12");
    EXPECT_EQ(MinuteLabel(120), "        120");
    EXPECT_EQ(SummarySentence("2", "120", 37.6, "."), "重现期2年，降雨历时120分钟，累计雨量为37.6000毫米.");
    EXPECT_EQ(SummarySentence(" 2 ", "120.4", 1234.56789, ","),
              "重现期 2 年，降雨历时120.4分钟，累计雨量为1234,5679毫米.");
}

}  // namespace
}  // namespace chicago
