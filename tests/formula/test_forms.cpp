#include "formula/forms.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace chicago {
namespace {

// One intensity in either unit: A in L/(s·ha) is 167 times A1 in mm/min.
TEST(Forms, IntensityIsInMillimetresPerMinuteWhateverTheUnit)
{
    const TOverallFormula mm{TFormulaUnit::MillimetresPerMinute, 17.969, 18.415, 1.24, 0.785};
    const TOverallFormula q{TFormulaUnit::LitresPerSecondHectare, 17.969 * 167, 18.415, 1.24, 0.785};
    const double expected = 17.969 * (1 + 1.24 * std::log10(5.0)) / std::pow(30 + 18.415, 0.785);
    EXPECT_EQ(mm.Intensity(30, 5), expected);
    EXPECT_NEAR(q.Intensity(30, 5), expected, 1e-14);
    const TSingleFormula single{2, TFormulaUnit::MillimetresPerMinute, 12, 10, 0.8};
    EXPECT_EQ(single.Intensity(20), 12 / std::pow(30.0, 0.8));
    const TBandFormula lg{1, 10, false, TBandLog::Lg, TFormulaUnit::MillimetresPerMinute, {10, 2, 0}, {5, 0, 0},
                          {0.5, 0, 0}};
    EXPECT_EQ(lg.Parameter(lg.A, 100), 14);
    EXPECT_EQ(lg.Intensity(4, 100), 14 / std::pow(9.0, 0.5));
}

// The edge rule: an edge belongs to the band that starts there unless the
// band below includes its P_max; the last band holds its P_max.
TEST(Forms, BandOfFollowsTheEdgeRule)
{
    const auto band = [](double from, double to, bool includes) {
        TBandFormula b;
        b.P_min = from;
        b.P_max = to;
        b.includesPMax = includes;
        return b;
    };
    const std::vector<TBandFormula> plain{band(1, 10, false), band(10, 100, false)};
    const std::vector<TBandFormula> held{band(1, 10, true), band(10, 100, false)};
    struct TCase {
        const std::vector<TBandFormula>* bands;
        double P;
        int band;  // -1: none
    };
    const TCase cases[] = {
        {&plain, 1, 0},   {&plain, 9.99, 0}, {&plain, 10, 1}, {&plain, 100, 1}, {&plain, 100.5, -1},
        {&plain, 0.5, -1}, {&held, 10, 0},   {&held, 10.01, 1}, {&held, 100, 1},
    };
    for (const TCase& c : cases) {
        const TBandFormula* found = BandOf(*c.bands, c.P);
        EXPECT_EQ(found ? static_cast<int>(found - c.bands->data()) : -1, c.band) << c.P;
    }
    EXPECT_TRUE(std::isnan(BandedIntensity(plain, 10, 200)));
}

TEST(Forms, UnitNamesReadBack)
{
    for (const TFormulaUnit unit :
         {TFormulaUnit::LitresPerSecondHectare, TFormulaUnit::MillimetresPerMinute, TFormulaUnit::Millimetres})
        EXPECT_EQ(UnitForName(UnitName(unit)), unit) << UnitName(unit);
    EXPECT_EQ(UnitForName("L/(s*ha)"), TFormulaUnit::LitresPerSecondHectare);
    EXPECT_EQ(UnitForName("L/(s.ha)"), TFormulaUnit::LitresPerSecondHectare);
    EXPECT_EQ(UnitForName("mm/h"), std::nullopt);
    EXPECT_EQ(UnitForName("MM"), std::nullopt);
}

}  // namespace
}  // namespace chicago
