// The Chicago hyetograph: the rain intensity of every minute of the storm.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/extended.h"
#include "storm/parameters.h"

namespace chicago {

// Element k is the intensity in mm/min of minute k, k = 0..DurationMinutes.
using TRainSeries = std::vector<double>;

namespace detail {

// x^|y| by repeated squaring, for an integral y with |y| <= 2^31 - 1.
inline Extended IntegerPower(Extended x, std::int64_t y)
{
    std::uint64_t bits = static_cast<std::uint64_t>(y < 0 ? -y : y);
    Extended result = 1;
    Extended square = x;
    while (true) {
        if (bits & 1)
            result = ext::Mul(result, square);
        bits >>= 1;
        if (bits == 0)
            break;
        square = ext::Mul(square, square);
    }
    return y < 0 ? ext::Div(1, result) : result;
}

}  // namespace detail

// x^y in extended precision; the first rule that applies decides:
//   y = 0                          -> 1 (for every x)
//   x = 0, y > 0                   -> 0
//   y integral, |y| <= 2^31 - 1    -> repeated squaring; 1/result when y < 0
//   otherwise                      -> e^(y * ln x)  (x < 0 invalid, x = 0 zero divide)
inline Extended ExtendedPower(Extended x, Extended y)
{
    if (y == 0)
        return 1;
    if (x == 0 && y > 0)
        return 0;
    if (y >= -2147483647.0L && y <= 2147483647.0L) {
        const auto whole = static_cast<std::int64_t>(y);
        if (static_cast<Extended>(whole) == y)
            return detail::IntegerPower(x, whole);
    }
    return ext::Exp(ext::Mul(y, ext::Ln(x)));
}

// The intensity t minutes from the peak on a side of ratio s, with
// a = IntensityCoefficient, every step in extended precision:
//   base = t/s + b;  p = base^n;  q = (t*n) / (s*b + t);  v = ((1 - q)*a) / p
// rounded to a double. Algebraically a*((1 - n)*t/s + b) / (t/s + b)^(1 + n).
inline double ChicagoIntensity(Extended t, Extended s, const TStormParameters& params)
{
    using namespace ext;
    const Extended b = params.b;
    const Extended n = params.n;
    const Extended base = Add(Div(t, s), b);
    const Extended p = ExtendedPower(base, n);
    const Extended q = Div(Mul(t, n), Add(Mul(s, b), t));
    const Extended v = Div(Mul(Sub(1, q), static_cast<Extended>(params.IntensityCoefficient)), p);
    return StoreDouble(v);
}

// The series of DurationMinutes + 1 intensities. With r != 0 the minutes up
// to PeakIndex follow the before-peak curve (s = r) and the later ones the
// after-peak curve (s = 1 - r); with r = 0 the whole storm follows s = 1.
// Raises ERangeError for DurationMinutes < -1 or a series over 2^31 - 1
// bytes, EOutOfMemory when memory runs out, and the first arithmetic fault.
TRainSeries BuildChicagoSeries(const TStormParameters& params);

}  // namespace chicago
