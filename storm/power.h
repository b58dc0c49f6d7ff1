// x^y in extended precision, by the rules the storm formulas need: exact
// repeated squaring for the integral exponents engineers type (n = 1, 2),
// e^(y ln x) otherwise, each step checked for its fault.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/extended.h"

namespace chicago {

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

// The largest |y| taken as a whole exponent (by repeated products): a
// signed 32-bit count.
inline constexpr Extended kLargestWholeExponent = std::numeric_limits<std::int32_t>::max();

// The way x^y is taken for one exponent y, decided once: the rules below
// depend on y alone, apart from x = 0 with y > 0.
class TExtendedPower {
public:
    explicit TExtendedPower(Extended y) : y_(y)
    {
        if (y == 0)
            kind_ = Kind::One;
        else if (y >= -kLargestWholeExponent && y <= kLargestWholeExponent &&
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

}  // namespace chicago
