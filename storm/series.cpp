#include "storm/series.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/errors.h"

namespace chicago {

namespace {

// Fills count elements from out[0] on, element i lying t0 + i*dt minutes
// from the peak, on a side of ratio s.
//
// The elements go in blocks. The first pass over a block forms the parts
// that need no library call (t/s + b and (1 - q)*a), the second takes the
// powers and the quotients; each value is the one the checked steps give.
// Within a storm's ranges only a few steps can fault, and every fault shows
// in what the passes test: a zero divisor, a logarithm of a base not above
// zero, a power that overflowed or vanished, a value beyond a double. A
// block where any test fails is computed again by the checked steps, which
// raise the first fault in their order.
template <bool General>
void FillSide(double* out, std::int64_t count, std::int64_t t0, std::int64_t dt, Extended s,
              const TStormParameters& params, const TExtendedPower& power)
{
    const Extended a = params.IntensityCoefficient;
    const Extended b = params.b;
    const Extended n = params.n;
    constexpr std::int64_t kBlock = 128;
    Extended scaled[kBlock];
    Extended value[kBlock];  // the base, then its power

    for (std::int64_t first = 0; first < count; first += kBlock) {
        const std::int64_t size = std::min(kBlock, count - first);
        const Extended tFirst = static_cast<Extended>(t0 + first * dt);
        const Extended step = static_cast<Extended>(dt);
        bool fine = s != 0;
        for (std::int64_t i = 0; i < size; ++i) {
            const Extended t = tFirst + static_cast<Extended>(i) * step;
            const Extended den = s * b + t;
            scaled[i] = (1 - (t * n) / den) * a;
            value[i] = t / s + b;
            fine &= den != 0;
            if constexpr (General)
                fine &= value[i] > 0;
        }
        if (fine) {
            for (std::int64_t i = 0; i < size; ++i) {
                if constexpr (General)
                    value[i] = ext::ExpUnchecked(n * std::log(value[i]));
                else
                    value[i] = power.Unchecked(value[i]);
            }
            for (std::int64_t i = 0; i < size; ++i) {
                const Extended p = value[i];
                const double v = static_cast<double>(scaled[i] / p);
                fine &= p != 0 && std::fabs(p) <= LDBL_MAX && std::isfinite(v);
                out[first + i] = v;
            }
        }
        if (!fine) [[unlikely]] {
            for (std::int64_t i = 0; i < size; ++i)
                out[first + i] = detail::ChicagoIntensity(static_cast<Extended>(t0 + (first + i) * dt), s, a, b, n,
                                                          power);
        }
    }
}

void FillSide(double* out, std::int64_t count, std::int64_t t0, std::int64_t dt, Extended s,
              const TStormParameters& params, const TExtendedPower& power)
{
    if (power.IsGeneral())
        FillSide<true>(out, count, t0, dt, s, params, power);
    else
        FillSide<false>(out, count, t0, dt, s, params, power);
}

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

    const TExtendedPower power(params.n);
    if (params.r != 0) {
        // Before the peak t runs down from PeakIndex to 0, after it up from 1.
        FillSide(out, peak + 1, peak, -1, params.r, params, power);
        const Extended after = ext::Sub(1, static_cast<Extended>(params.r));
        if (last - peak >= 1)
            FillSide(out + peak + 1, last - peak, 1, 1, after, params, power);
    } else {
        FillSide(out, last + 1, 0, 1, ext::Sub(1, static_cast<Extended>(params.r)), params, power);
    }
    return series;
}

}  // namespace chicago
