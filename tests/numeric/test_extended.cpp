#include "numeric/extended.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace chicago {
namespace {

TEST(ExtendedArithmetic, RoundsHalfToEven)
{
    const std::pair<long double, long long> cases[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {-0.5L, 0}, {2.4999999L, 2}, {1e18L, 1000000000000000000LL},
        {-9223372036854775808.0L, INT64_MIN}, {9223372036854775807.0L, INT64_MAX},
    };
    for (const auto& [x, n] : cases)
        EXPECT_EQ(ext::RoundToInt64(x), n) << static_cast<double>(x);
}

TEST(ExtendedArithmetic, IntegerOutOfRangeIsInvalid)
{
    EXPECT_THROW(ext::RoundToInt64(9223372036854775808.0L), EInvalidOp);
    EXPECT_THROW(ext::RoundToInt64(-9223372036854775809.0L * 2), EInvalidOp);
    EXPECT_THROW(ext::RoundToInt64(1e300L), EInvalidOp);
    EXPECT_THROW(ext::RoundToInt64(NAN), EInvalidOp);
}

TEST(ExtendedArithmetic, FaultsOfEachStep)
{
    EXPECT_THROW(ext::Div(0, 0), EInvalidOp);
    EXPECT_THROW(ext::Div(1, 0), EZeroDivide);
    EXPECT_THROW(ext::Div(-1, -0.0L), EZeroDivide);
    EXPECT_THROW(ext::Ln(0), EZeroDivide);
    EXPECT_THROW(ext::Ln(-0.0L), EZeroDivide);
    EXPECT_THROW(ext::Ln(-1), EInvalidOp);
    EXPECT_THROW(ext::Lg(-1e-300L), EInvalidOp);
    EXPECT_THROW(ext::Mul(LDBL_MAX, 2), EOverflow);
    EXPECT_THROW(ext::Add(LDBL_MAX, LDBL_MAX), EOverflow);
    EXPECT_THROW(ext::Exp(20000), EOverflow);
    EXPECT_THROW(ext::Div(LDBL_MAX, 0.5L), EOverflow);
    EXPECT_THROW(ext::StoreDouble(static_cast<long double>(DBL_MAX) * 2), EOverflow);
}

TEST(ExtendedArithmetic, UnderflowIsNoFault)
{
    EXPECT_EQ(ext::Exp(-20000), 0);
    EXPECT_EQ(ext::Mul(LDBL_MIN, LDBL_MIN), 0);
    EXPECT_EQ(ext::StoreDouble(1e-400L), 0.0);
    EXPECT_EQ(ext::StoreDouble(5e-324L), 5e-324);
    // Extended intermediates: (1e300 * 1e300) / 1e300 does not overflow.
    EXPECT_EQ(ext::StoreDouble(ext::Div(ext::Mul(1e300L, 1e300L), 1e300L)), 1e300);
}

}  // namespace
}  // namespace chicago
