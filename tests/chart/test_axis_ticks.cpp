// The axes' ticks of the chart: whole multiples of a tidy step, labelled
// with their values.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/axis_ticks.h"

namespace chicago {
namespace {

// Whether `step` is 1, 2 or 5 times a power of ten.
bool IsTidyStep(double step)
{
    if (!(step > 0))
        return false;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (std::abs(mantissa - m) < 1e-9 * m)
            return true;
    return false;
}

struct TTickCase {
    const char* name;
    double min, max;
    int parts;
    bool covering;  // TidyTicksCovering rather than TidyTicks
};

class AxisTicks : public ::testing::TestWithParam<TTickCase> {};

TEST_P(AxisTicks, AreWholeMultiplesOfATidyStepLabelledWithTheirValue)
{
    const TTickCase& c = GetParam();
    const TAxisTicks ticks = c.covering ? TidyTicksCovering(c.min, c.max, c.parts) : TidyTicks(c.min, c.max, c.parts);
    ASSERT_GE(ticks.values.size(), 2u);
    ASSERT_EQ(ticks.labels.size(), ticks.values.size());
    EXPECT_TRUE(IsTidyStep(ticks.step)) << ticks.step;
    for (std::size_t k = 0; k < ticks.values.size(); ++k) {
        const double v = ticks.values[k];
        const double multiple = v / ticks.step;
        EXPECT_NEAR(multiple, std::round(multiple), 1e-6) << v;
        if (k > 0) {
            EXPECT_NEAR(v - ticks.values[k - 1], ticks.step, ticks.step * 1e-6);
        }
        // The label is the value of its gridline, not a neighbour of it.
        const std::string& label = ticks.labels[k];
        char* end = nullptr;
        const double read = std::strtod(label.c_str(), &end);
        EXPECT_EQ(*end, '\0') << label;
        EXPECT_NEAR(read, v, ticks.step * 1e-6) << label;
        EXPECT_NE(label.rfind("-0", 0) == 0 && read == 0, true) << label;
    }
    if (c.covering) {
        // Both ends are labelled gridlines around the values; from 0 when
        // the values start at 0.
        EXPECT_LE(ticks.values.front(), c.min);
        EXPECT_GT(ticks.values.front(), c.min - ticks.step);
        EXPECT_GE(ticks.values.back(), c.max);
        EXPECT_LT(ticks.values.back(), std::max(c.max, c.min + 1) + ticks.step);
        if (c.min == 0) {
            EXPECT_EQ(ticks.values.front(), 0.0);
        }
    } else {
        EXPECT_GE(ticks.values.front(), c.min - ticks.step * 1e-9);
        EXPECT_LE(ticks.values.back(), c.max + ticks.step * 1e-9);
        EXPECT_LT(ticks.values.front() - ticks.step, c.min);
        EXPECT_GT(ticks.values.back() + ticks.step, c.max);
    }
    // About the number of parts asked for: never more than twice as many.
    EXPECT_LE(ticks.values.size() - 1, static_cast<std::size_t>(2 * c.parts + 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisTicks,
    ::testing::Values(
        // The README's storm from its lowest to its highest value: no
        // gridline at 0.566 labelled 0.6.
        TTickCase{"StormRange", 0.5661, 3.7873, 4, false}, TTickCase{"Minutes", 0, 120, 12, false},
        TTickCase{"MillionMinutes", 0, 1000000, 7, false}, TTickCase{"YearOfMinutes", 0, 525600, 6, false},
        TTickCase{"Tiny", 0, 0.0042, 5, false}, TTickCase{"AcrossZero", -3.3, 7.1, 5, false},
        TTickCase{"OnePart", 0, 1, 1, false}, TTickCase{"IntensityFromZero", 0, 3.7873, 8, true},
        TTickCase{"IntensityOnAStep", 0, 2, 4, true}, TTickCase{"ScaledUp", 0, 37.873, 3, true},
        TTickCase{"AllZero", 0, 0, 5, true}, TTickCase{"SmallBlocks", 0, 0.00731, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AxisTicksExact, StepsAndLabelsOfTheREADMEStorm)
{
    const TAxisTicks y = TidyTicksCovering(0, 3.7873, 8);
    EXPECT_EQ(y.step, 0.5);
    EXPECT_EQ(y.labels, (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0"}));
    const TAxisTicks x = TidyTicks(0, 120, 6);
    EXPECT_EQ(x.labels, (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120"}));
    EXPECT_TRUE(TidyTicks(1, 1, 5).values.empty());
    EXPECT_TRUE(TidyTicks(2, 1, 5).values.empty());
    EXPECT_TRUE(TidyTicksCovering(0, std::numeric_limits<double>::infinity(), 5).values.empty());
}

}  // namespace
}  // namespace chicago
