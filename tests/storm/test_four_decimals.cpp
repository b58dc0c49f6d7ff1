#include "storm/four_decimals.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>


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

// The 18 digits are worked out by integer arithmetic where the magnitude
// allows; they must be std::to_chars's, halves and carries included.
TEST(FourDecimals, EighteenDigitsAreThoseOfToChars)
{
    const auto expectSame = [](double v) {
        char sci[40];
        const char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 17).ptr;
        const std::string want(static_cast<const char*>(sci), end);
        char digits[18];
        const int exponent = detail::EighteenDigits(v, digits);
        char text[40];
        std::snprintf(text, sizeof text, "%c.%.17se%c%02d", digits[0], digits + 1, exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        const std::string got = text;
        ASSERT_EQ(got, want) << std::hexfloat << v;
    };
    std::vector<double> values = {
        0.0, 1e-4, 9.9999999999999991e-5, 0.1, 0.3, 1.0, 9.99999999999999999, 99.999999999999999, 0.15625,
        // 19 digits ending in 5: an exact half, to the even neighbour (down, then up)
        1000000000000000.125, 1000000000000000.375, 4503599627370495.5, 4503599627370496.0, 1e14, 1e15,
        123456789012345.678, DBL_MIN, 4.9e-324, 1e18, DBL_MAX,
    };
    // both neighbours of every power of ten in range
    for (int e = -6; e <= 17; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
    }
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> exponents(-12, 16.5);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::pow(10.0, exponents(random)));
        // every bit pattern of a range of binary exponents
        values.push_back(std::bit_cast<double>((random() & 0x000FFFFFFFFFFFFFull) |
                                               (static_cast<std::uint64_t>(1005 + random() % 70) << 52)));
    }
    for (const double v : values)
        expectSame(v);
}

// The text is rounded in integers where the digits allow; it must be the
// text rounded on the digits, for every value and separator.
TEST(FourDecimals, IntegerRoundingEqualsRoundingTheDigits)
{
    std::vector<double> values = {
        0.0, -0.0, 1e-4, 5e-5, 0.00015, 0.15625, -0.03125, 0.99995, 9999.99995, 99999999999999.99, 1e14,
        99999999999999.5, 12345678901234.5678, 9999999999999.99995, 4503599627370495.5, DBL_MAX, 4.9e-324,
        // below 10^-4: both sides of the half unit and of 10^-5, signs that vanish
        4.9999e-5, 4.99999999999999999e-5, std::nextafter(5e-5, 0.0), std::nextafter(5e-5, 1.0), -4.9999e-5,
        -5e-5, 1e-5, std::nextafter(1e-5, 0.0), -std::nextafter(1e-5, 1.0), 1e-300, -2.2250738585072014e-308,
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponents(-12, 16.5);
    std::uniform_int_distribution<long long> tenThousandths(0, 100000000000LL);
    for (int i = 0; i < 100000; ++i) {
        const double sign = random() & 1 ? -1.0 : 1.0;
        values.push_back(sign * std::pow(10.0, exponents(random)));
        // values at and next to halves of the fourth decimal
        const double half = (static_cast<double>(tenThousandths(random)) + 0.5) / 10000;
        values.insert(values.end(), {sign * half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
    }
    for (const char* sep : {".", ",", "٫"}) {
        for (const double v : values) {
            char fast[kFourDecimalsMaxLength];
            char slow[kFourDecimalsMaxLength];
            const std::string_view got(fast, static_cast<std::size_t>(FormatFourDecimalsTo(fast, v, sep) - fast));
            const std::string_view want(
                slow, static_cast<std::size_t>(detail::FourDecimalsByDigitTextTo(slow, v, sep) - slow));
            ASSERT_EQ(got, want) << std::hexfloat << v;
        }
    }
}

TEST(FourDecimals, MinuteLabel)
{
    EXPECT_EQ(MinuteLabel(0), "        0");
    EXPECT_EQ(MinuteLabel(12), "        12");
    EXPECT_EQ(MinuteLabel(120), "        120");
}

}  // namespace
}  // namespace chicago
