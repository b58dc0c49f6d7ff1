#include "storm/intensity_table.h"

#include <limits>

#include "platform/errors.h"
#include "storm/power.h"

namespace chicago {

std::vector<TIntensityRow> BuildIntensityTable(const TStormParameters& params)
{
    const TExtendedPower power(params.n);
    const Extended a = params.IntensityCoefficient;
    std::vector<TIntensityRow> rows;
    for (const std::int64_t t : kIntensityTableDurations) {
        if (static_cast<double>(t) > params.T)
            break;
        TIntensityRow row{t, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
        try {
            const Extended mean = ext::Div(a, power(ext::Add(static_cast<Extended>(t), params.b)));
            const double i = ext::StoreDouble(mean);
            const double q = ext::StoreDouble(ext::Mul(mean, kLitresPerHectareSecondInMmPerMinute));
            row.i = i;
            row.q = q;
        } catch (const EException&) {
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace chicago
