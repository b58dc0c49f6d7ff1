#include "storm/intensity_table.h"

#include <limits>

#include "platform/errors.h"
#include "storm/power.h"

namespace chicago {

std::vector<TIntensityRow> BuildIntensityTable(const TStormParameters& params)
{
    const TExtendedPower power(params.n);
    const Extended a = params.IntensityCoefficient;
    std::vector<std::int64_t> durations;
    for (const std::int64_t t : kIntensityTableDurations)
        if (static_cast<double>(t) <= params.T)
            durations.push_back(t);
    const double T = params.T;
    if (T >= 1 && T < 9.0e15 && T == static_cast<double>(static_cast<std::int64_t>(T)) &&
        (durations.empty() || durations.back() != static_cast<std::int64_t>(T)))
        durations.push_back(static_cast<std::int64_t>(T));
    std::vector<TIntensityRow> rows;
    for (const std::int64_t t : durations) {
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
