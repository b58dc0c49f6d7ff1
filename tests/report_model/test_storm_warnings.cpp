// The negative rain a storm's warning names: the first negative minute and
// how many there are, the same whether the series is looked through on one
// thread or in parts on several.
#include "report_model/storm_warnings.h"

#include <vector>

#include <gtest/gtest.h>

#include "storm/parameters.h"

namespace chicago {
namespace {

TEST(NegativeRain, FirstMinuteAndCountOverShortAndLongSeries)
{
    struct Case {
        const char* what;
        std::size_t minutes;
        std::vector<std::size_t> negative;
    };
    // Long series are read in parts, one a CPU: negatives in a later part
    // only, on both sides of part edges, at the ends.
    const Case cases[] = {
        {"none, short", 1000, {}},
        {"one, short", 1000, {999}},
        {"several, short", 1000, {0, 500, 999}},
        {"none, long", 3'000'001, {}},
        {"the last minute only, long", 3'000'001, {3'000'000}},
        {"the first minute and others, long", 3'000'001, {0, 1'500'000, 2'999'999}},
        {"late parts only, long", 3'000'001, {2'000'000, 2'000'001, 2'500'000}},
        {"around the middle, long", 2'097'152, {1'048'575, 1'048'576}},
    };
    TStormParameters params;
    params.n = 1.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> series(c.minutes, 0.25);
        for (const std::size_t k : c.negative)
            series[k] = -1e-300;
        const auto found = FindNegativeRain(series, params);
        if (c.negative.empty()) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->firstMinute, c.negative.front());
        EXPECT_EQ(found->count, c.negative.size());
        EXPECT_EQ(found->minutes, c.minutes);
        EXPECT_TRUE(found->nAboveOne);
    }
}

}  // namespace
}  // namespace chicago
