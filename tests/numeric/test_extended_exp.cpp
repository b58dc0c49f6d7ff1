// The program's own exponential against e^x worked out to 80 digits.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "numeric/extended.h"

namespace chicago {
namespace {

#include "tests/numeric/extended_exp_reference.inc"

// Within one unit in the last place of the correctly rounded value, and
// equal to it for nearly every argument.
TEST(Exponential, IsWithinAUnitInTheLastPlaceAndMostlyCorrectlyRounded)
{
    int exact = 0;
    int count = 0;
    for (const auto& [x, expected] : kExpReference) {
        const long double got = ext::ExpUnchecked(x);
        ++count;
        if (got == expected) {
            ++exact;
            continue;
        }
        const bool neighbour = got == std::nextafter(expected, 2 * expected) ||
                               got == std::nextafter(expected, 0.0L);
        EXPECT_TRUE(neighbour) << std::hexfloat << "x = " << x << ": " << got << " for " << expected;
    }
    EXPECT_GE(exact, count * 98 / 100) << exact << " of " << count << " correctly rounded";
}

TEST(Exponential, EdgesOfTheRange)
{
    EXPECT_EQ(ext::ExpUnchecked(0), 1.0L);
    EXPECT_EQ(ext::ExpUnchecked(std::numeric_limits<long double>::infinity()),
              std::numeric_limits<long double>::infinity());
    EXPECT_EQ(ext::ExpUnchecked(-std::numeric_limits<long double>::infinity()), 0.0L);
    EXPECT_TRUE(std::isnan(ext::ExpUnchecked(std::numeric_limits<long double>::quiet_NaN())));
    // Past the largest extended value the result is infinite, which the
    // checked form reports as an overflow; below the smallest it is zero,
    // which is no fault.
    EXPECT_EQ(ext::ExpUnchecked(11357.0L), std::numeric_limits<long double>::infinity());
    EXPECT_THROW(ext::Exp(11357.0L), EOverflow);
    EXPECT_LT(ext::ExpUnchecked(11356.0L), std::numeric_limits<long double>::max());
    EXPECT_EQ(ext::Exp(-11450.0L), 0.0L);
    EXPECT_GT(ext::Exp(-11390.0L), 0.0L);  // subnormal
}

}  // namespace
}  // namespace chicago
