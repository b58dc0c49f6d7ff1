#include "storm/parameters.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace chicago {
namespace {

TStormTexts Texts(std::string A, std::string b, std::string c, std::string n, std::string P, std::string T,
                  std::string r)
{
    return TStormTexts{A, b, c, n, P, T, r};
}

// Reads the texts and records every message shown.
struct Reader {
    std::vector<std::string> messages;
    TStormParameters Read(const TStormTexts& texts)
    {
        return ReadStormParameters(texts, [this](const std::string& m) { messages.push_back(m); }, ".");
    }
};

TEST(StormParameters, DerivedValuesOfTheWorkedExample)
{
    Reader reader;
    const TStormParameters p = reader.Read(Texts("1000", "10", "1", "0.5", "10", "10", "0.4"));
    EXPECT_EQ(p.A, 1000);
    EXPECT_EQ(p.r, 0.4);
    EXPECT_NEAR(p.IntensityCoefficient, 11.9760, 5e-5);
    EXPECT_EQ(p.PeakIndex, 4);
    EXPECT_EQ(p.DurationMinutes, 10);
    EXPECT_TRUE(reader.messages.empty());
}

TEST(StormParameters, ReturnPeriodOfOneGivesAOver167)
{
    Reader reader;
    EXPECT_EQ(reader.Read(Texts("334", "1", "5", "1", "1", "4", "0.5")).IntensityCoefficient, 2.0);
}

TEST(StormParameters, PeakIndexRoundsTheExtendedProductTiesToEven)
{
    struct Case {
        const char* r;
        const char* T;
        int peak;
    };
    // The last four lie just off the half; a product rounded to a double
    // first would give 2, 4, 4 and 0.
    const Case cases[] = {
        {"0.5", "5", 2}, {"0.5", "7", 4}, {"0.3", "5", 1}, {"0.7", "5", 3}, {"0.45", "10", 5}, {"0.05", "10", 1},
        {"0.25", "10", 2}, {"1", "60", 60}, {"0", "60", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.r) + " x " + c.T);
        Reader reader;
        EXPECT_EQ(reader.Read(Texts("167", "1", "0", "1", "10", c.T, c.r)).PeakIndex, c.peak);
    }
}

TEST(StormParameters, DurationRoundsTiesToEven)
{
    struct Case {
        const char* T;
        int duration;
        int peak;
    };
    const Case cases[] = {{"10.5", 10, 5}, {"11.5", 12, 6}, {"2.5", 2, 1}, {"0.5", 0, 0}, {"-0.4", 0, 0}, {"-1", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        Reader reader;
        const TStormParameters p = reader.Read(Texts("167", "1", "0", "1", "10", c.T, "0.5"));
        EXPECT_EQ(p.DurationMinutes, c.duration);
        EXPECT_EQ(p.PeakIndex, c.peak);
    }
}

TEST(StormParameters, PeakRatioBoundsPass)
{
    for (const char* r : {"0", "1", "-0", "1.0", "1e-400"}) {
        SCOPED_TRACE(r);
        Reader reader;
        EXPECT_NO_THROW(reader.Read(Texts("167", "1", "0", "1", "10", "4", r)));
        EXPECT_TRUE(reader.messages.empty());
    }
}

// Each failure, and which one wins when two could.
TEST(StormParameters, FailuresInTheOrderTheyStrike)
{
    enum Kind { Convert, Overflow, Abort, ZeroDivide, Invalid, Range };
    struct Case {
        const char* what;
        TStormTexts texts;
        Kind kind;
        const char* message;  // the exception's message, or the one shown before the abort
    };
    const Case cases[] = {
        {"empty A", Texts("", "1", "0", "1", "10", "4", "0.5"), Convert, "'' is not a valid floating point value"},
        {"spaces in n", Texts("1", "1", "0", "  ", "10", "4", "0.5"), Convert, "'  ' is not a valid floating point value"},
        {"bad A wins over bad r", Texts("x", "1", "0", "1", "10", "4", "7"), Convert, "'x' is not a valid floating point value"},
        {"bad r text is no range message", Texts("1", "1", "0", "1", "10", "4", "0,5"), Convert,
         "'0,5' is not a valid floating point value"},
        {"overflow in A before a bad b", Texts("1e400", "x", "0", "1", "10", "4", "0.5"), Overflow, "Floating point overflow"},
        {"r above 1", Texts("1", "1", "0", "1", "10", "4", "1.0000001"), Abort, "r值超出取值范围！"},
        {"r below 0", Texts("1", "1", "0", "1", "10", "4", "-0.0001"), Abort, "r值超出取值范围！"},
        {"r out and P = 0: only the message", Texts("1", "1", "0", "1", "0", "4", "1.5"), Abort, "r值超出取值范围！"},
        {"P = 0", Texts("1", "1", "0", "1", "0", "4", "0.5"), ZeroDivide, "Floating point division by zero"},
        {"P = -0", Texts("1", "1", "0", "1", "-0", "4", "0.5"), ZeroDivide, "Floating point division by zero"},
        {"P < 0", Texts("1", "1", "0", "1", "-1", "4", "0.5"), Invalid, "Invalid floating point operation"},
        {"coefficient beyond a double", Texts("1e308", "1", "1e10", "1", "1e300", "4", "0.5"), Overflow,
         "Floating point overflow"},
        {"T beyond 64 bits", Texts("1", "1", "0", "1", "10", "1e19", "0"), Invalid, "Invalid floating point operation"},
        {"T beyond 32 bits", Texts("1", "1", "0", "1", "10", "3e9", "0"), Range, "Range check error"},
        {"peak beyond 32 bits is checked first", Texts("1", "1", "0", "1", "10", "1e19", "0.5"), Range,
         "Range check error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader;
        try {
            reader.Read(c.texts);
            ADD_FAILURE() << "no failure";
        } catch (const EAbort&) {
            EXPECT_EQ(c.kind, Abort);
            ASSERT_EQ(reader.messages.size(), 1u);
            EXPECT_EQ(reader.messages[0], c.message);
            continue;
        } catch (const EConvertError& e) {
            EXPECT_EQ(c.kind, Convert);
            EXPECT_EQ(e.message(), c.message);
        } catch (const EOverflow& e) {
            EXPECT_EQ(c.kind, Overflow);
            EXPECT_EQ(e.message(), c.message);
        } catch (const EZeroDivide& e) {
            EXPECT_EQ(c.kind, ZeroDivide);
            EXPECT_EQ(e.message(), c.message);
        } catch (const EInvalidOp& e) {
            EXPECT_EQ(c.kind, Invalid);
            EXPECT_EQ(e.message(), c.message);
        } catch (const ERangeError& e) {
            EXPECT_EQ(c.kind, Range);
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(reader.messages.empty());
    }
}

}  // namespace
}  // namespace chicago

namespace chicago {
namespace {

TEST(TypedNumber, KeepsItsTextAndRaisesItsFailureWhenItsValueIsTaken)
{
    const TTypedNumber read = ReadTypedNumber(" 2,5 ", ",");
    EXPECT_TRUE(read.Read());
    EXPECT_EQ(read.text, " 2,5 ");
    EXPECT_EQ(read.Value(), 2.5);

    const TTypedNumber bad = ReadTypedNumber("2.5", ",");
    EXPECT_FALSE(bad.Read());
    EXPECT_EQ(bad.text, "2.5");
    EXPECT_THROW(bad.Value(), EConvertError);
    EXPECT_THROW(ReadTypedNumber("1e400", ".").Value(), EOverflow);

    // Every text is read, whatever the others hold; the first failure in
    // the order A..r is the one raised.
    const TStormNumbers numbers = ReadStormNumbers(Texts("1", "x", "0", "1", "y", "4", "0.5"), ".");
    EXPECT_TRUE(numbers.A.Read());
    EXPECT_FALSE(numbers.b.Read());
    EXPECT_FALSE(numbers.P.Read());
    EXPECT_EQ(numbers.Texts().P, "y");
    try {
        StormParametersOf(numbers, {});
        ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), "'x' is not a valid floating point value");
    }
}

}  // namespace
}  // namespace chicago
