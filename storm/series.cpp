#include "storm/series.h"

#include <new>

#include "platform/errors.h"

namespace chicago {

namespace {

TRainSeries AllocateSeries(std::int32_t durationMinutes)
{
    const std::int64_t count = static_cast<std::int64_t>(durationMinutes) + 1;
    if (count < 0)
        throw ERangeError();
    if (count * static_cast<std::int64_t>(sizeof(double)) > 2147483647)
        throw ERangeError();
    try {
        return TRainSeries(static_cast<std::size_t>(count), 0.0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

}  // namespace

TRainSeries BuildChicagoSeries(const TStormParameters& params)
{
    TRainSeries series = AllocateSeries(params.DurationMinutes);
    const std::int64_t peak = params.PeakIndex;
    const std::int64_t last = params.DurationMinutes;
    double* out = series.data();
    // A negative T can round its peak to 0 while the series is empty:
    // nothing is computed then.
    if (last < 0)
        return series;

    if (params.r != 0) {
        const Extended before = params.r;
        for (std::int64_t k = 0; k <= peak; ++k)
            out[k] = ChicagoIntensity(static_cast<Extended>(peak - k), before, params);
        const Extended after = ext::Sub(1, static_cast<Extended>(params.r));
        for (std::int64_t t = 1; t <= last - peak; ++t)
            out[peak + t] = ChicagoIntensity(static_cast<Extended>(t), after, params);
    } else {
        const Extended after = ext::Sub(1, static_cast<Extended>(params.r));
        for (std::int64_t t = 0; t <= last; ++t)
            out[t] = ChicagoIntensity(static_cast<Extended>(t), after, params);
    }
    return series;
}

}  // namespace chicago
