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

// x^|y| by repeated squaring, for an integral y with |y| <= 2^31 - 1; the
// reciprocal when y < 0. Checked, every step raises its fault; unchecked,
// an overflow shows as an infinite or zero result.
template <bool Checked>
inline Extended IntegerPower(Extended x, std::int64_t y)
{
    const auto mul = [](Extended a, Extended b) { return Checked ? ext::Mul(a, b) : a * b; };
    std::uint64_t bits = static_cast<std::uint64_t>(y < 0 ? -y : y);
    Extended result = 1;
    Extended square = x;
    while (true) {
        if (bits & 1)
            result = mul(result, square);
        bits >>= 1;
        if (bits == 0)
            break;
        square = mul(square, square);
    }
    if (y >= 0)
        return result;
    return Checked ? ext::Div(1, result) : 1 / result;
}

}  // namespace detail

// The way x^y is taken for one exponent y, decided once: the rules below
// depend on y alone, apart from x = 0 with y > 0.
class TExtendedPower {
public:
    explicit TExtendedPower(Extended y) : y_(y)
    {
        if (y == 0)
            kind_ = Kind::One;
        else if (y >= -2147483647.0L && y <= 2147483647.0L &&
                 static_cast<Extended>(static_cast<std::int64_t>(y)) == y) {
            kind_ = Kind::Integral;
            whole_ = static_cast<std::int64_t>(y);
        }
    }

    // Whether x^y is e^(y ln x), which needs x > 0.
    bool IsGeneral() const { return kind_ == Kind::General; }

    // The same without tests: an overflow shows as an infinite or zero
    // result. On the general rule x must be above zero.
    Extended Unchecked(Extended x) const
    {
        switch (kind_) {
        case Kind::One:
            return 1;
        case Kind::Integral:
            if (x == 0 && y_ > 0)
                return 0;
            return detail::IntegerPower<false>(x, whole_);
        case Kind::General:
            break;
        }
        return ext::ExpUnchecked(y_ * std::log(x));
    }

    Extended operator()(Extended x) const
    {
        if (kind_ == Kind::One)
            return 1;
        if (x == 0 && y_ > 0)
            return 0;
        if (kind_ == Kind::Integral)
            return detail::IntegerPower<true>(x, whole_);
        return ext::Exp(ext::Mul(y_, ext::Ln(x)));
    }

private:
    enum class Kind { One, Integral, General };
    Extended y_;
    Kind kind_ = Kind::General;
    std::int64_t whole_ = 0;
};

// x^y in extended precision; the first rule that applies decides:
//   y = 0                          -> 1 (for every x)
//   x = 0, y > 0                   -> 0
//   y integral, |y| <= 2^31 - 1    -> repeated squaring; 1/result when y < 0
//   otherwise                      -> e^(y * ln x)  (x < 0 invalid, x = 0 zero divide)
inline Extended ExtendedPower(Extended x, Extended y) { return TExtendedPower(y)(x); }

namespace detail {

inline double ChicagoIntensity(Extended t, Extended s, Extended a, Extended b, Extended n,
                               const TExtendedPower& power)
{
    using namespace ext;
    const Extended base = Add(Div(t, s), b);
    const Extended p = power(base);
    const Extended q = Div(Mul(t, n), Add(Mul(s, b), t));
    const Extended v = Div(Mul(Sub(1, q), a), p);
    return StoreDouble(v);
}

}  // namespace detail

// The intensity t minutes from the peak on a side of ratio s, with
// a = IntensityCoefficient, every step in extended precision:
//   base = t/s + b;  p = base^n;  q = (t*n) / (s*b + t);  v = ((1 - q)*a) / p
// rounded to a double. Algebraically a*((1 - n)*t/s + b) / (t/s + b)^(1 + n).
inline double ChicagoIntensity(Extended t, Extended s, const TStormParameters& params)
{
    return detail::ChicagoIntensity(t, s, params.IntensityCoefficient, params.b, params.n,
                                    TExtendedPower(params.n));
}

// The series of DurationMinutes + 1 intensities. With r != 0 the minutes up
// to PeakIndex follow the before-peak curve (s = r) and the later ones the
// after-peak curve (s = 1 - r); with r = 0 the whole storm follows s = 1.
// Raises ERangeError for DurationMinutes < -1 or a series over 2^31 - 1
// bytes, EOutOfMemory when memory runs out, and the first arithmetic fault.
// Long storms are computed on a few threads at once (up to 4, as the
// machine has cores), short ones on the calling thread alone.
TRainSeries BuildChicagoSeries(const TStormParameters& params);

// The same on `threads` threads (1 or 0: the calling thread alone), the
// minutes split into as many consecutive chunks. The values, and the fault
// raised, are the same for every count: the fault of the earliest minute.
TRainSeries BuildChicagoSeries(const TStormParameters& params, unsigned threads);

}  // namespace chicago
