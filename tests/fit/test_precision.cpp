#include "fit/precision.h"

#include <string>

#include <gtest/gtest.h>

namespace chicago::fit {
namespace {

TEST(Precision, ErrorsAreTheRootMeanSquareAndItsShareOfTheMeanOverTwoToTwentyYears)
{
    TTable table;
    table.durations = {10, 20, 30, 60};
    table.periods = {1, 2, 20, 50};
    table.intensity = {{1, 1, 1, 1}, {2, 2, 2, 2}, {4, 3, 2, 1}, {5, 5, 5, 5}};
    // A form 0.1 above everywhere, and at P = 20 0.3 above at t = 10 only.
    const TPrecision precision = Precision(table, [&](double t, double P) {
        for (std::size_t p = 0; p < table.periods.size(); ++p)
            for (std::size_t d = 0; d < table.durations.size(); ++d)
                if (table.periods[p] == P && table.durations[d] == t)
                    return table.intensity[p][d] + (P == 20 ? (t == 10 ? 0.3 : 0.0) : 0.1);
        return 0.0;
    });
    ASSERT_EQ(precision.periods.size(), 4u);
    EXPECT_NEAR(precision.periods[1].absolute, 0.1, 1e-12);
    EXPECT_NEAR(precision.periods[1].relative, 0.05, 1e-12);
    EXPECT_NEAR(precision.periods[2].absolute, 0.15, 1e-12);  // sqrt(0.09/4)
    EXPECT_NEAR(precision.periods[2].relative, 0.06, 1e-12);  // mean given 2.5
    // Only P = 2 and 20 are checked.
    EXPECT_NEAR(*precision.meanAbsolute, 0.125, 1e-12);
    EXPECT_NEAR(*precision.meanRelative, 0.055, 1e-12);
    EXPECT_FALSE(precision.Passes());  // 0.125 > 0.05
    EXPECT_NE(PrecisionVerdict("overall", precision).find("FAILS (the absolute error is above its limit and the "
                                                          "relative error is above its limit)"),
              std::string::npos);
}

}  // namespace
}  // namespace chicago::fit
