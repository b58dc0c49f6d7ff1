#include "storm/number_text.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace chicago {
namespace {

struct Accepted {
    const char* text;
    const char* separator;
    double value;
};

TEST(NumberText, AcceptedTextsAndTheirValues)
{
    const Accepted cases[] = {
        {" -1.5E+2 ", ".", -150.0},
        {"1e", ".", 1.0},
        {"1E+", ".", 1.0},
        {"1e-", ".", 1.0},
        {".5", ".", 0.5},
        {"5.", ".", 5.0},
        {".", ".", 0.0},
        {"+.", ".", 0.0},
        {"   12", ".", 12.0},
        {"12   ", ".", 12.0},
        {"00012.500", ".", 12.5},
        {"+7", ".", 7.0},
        {".e5", ".", 0.0},
        {"1e0000000005", ".", 1e5},   // leading zeros keep the exponent below 500
        {"1e-400", ".", 0.0},
        {"0.1", ".", 0.1},           // correctly rounded
        {"123456789012345678901234567890", ".", 123456789012345678901234567890.0},
        {"1.7976931348623157e308", ".", DBL_MAX},
        {"4.9406564584124654e-324", ".", 4.9406564584124654e-324},
        {"1,5", ",", 1.5},
        {",25", ",", 0.25},
        {"-3,e1", ",", -30.0},
        {"2٫5", "٫", 2.5},            // a multi-byte regional separator
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumberText(c.text, c.separator), c.value);
    }
}

TEST(NumberText, ZeroKeepsItsSign)
{
    EXPECT_TRUE(std::signbit(ParseNumberText("-.", ".")));
    EXPECT_TRUE(std::signbit(ParseNumberText("-0", ".")));
    EXPECT_TRUE(std::signbit(ParseNumberText("-1e-400", ".")));
    EXPECT_FALSE(std::signbit(ParseNumberText("1e-400", ".")));
}

TEST(NumberText, RefusedTextsQuoteTheWholeText)
{
    struct Refused {
        const char* text;
        const char* separator;
    };
    const Refused cases[] = {
        {"", "."},       {"   ", "."},      {"1,5", "."},     {"1,000", "."},  {"1 000", "."},
        {"\t1", "."},    {"1\t", "."},      {"1\n", "."},     {"+", "."},      {"-", "."},
        {"+-1", "."},    {"--1", "."},      {"1..2", "."},    {"1.2.3", "."},  {"e5", "."},
        {"+e5", "."},    {"1e+-2", "."},    {"1e5 5", "."},   {"0x10", "."},   {"inf", "."},
        {"nan", "."},    {"１", "."},       {"1e5000", "."},  {"1.5", ","},
        {"1e4999", "."},  // exponent read whole, but beyond the extended range
        {"12a", "."},    {"1e5.", "."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        try {
            ParseNumberText(c.text, c.separator);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), std::string("'") + c.text + "' is not a valid floating point value");
        }
    }
}

TEST(NumberText, BeyondTheDoubleRangeIsAnOverflow)
{
    for (const char* text : {"1e400", "-1e400", "1.7976931348623159e308", "0.0001e4935", "1e4932"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseNumberText(text, "."), EOverflow);
    }
}

}  // namespace
}  // namespace chicago
