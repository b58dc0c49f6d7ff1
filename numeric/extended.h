// Checked arithmetic in 80-bit extended precision.
//
// Every step of a formula goes through one of these helpers, so the first
// fault of the formula (in the order its steps run) is the one raised:
//   invalid operation  0/0, the logarithm of a negative number, an integer
//                      conversion out of range;
//   division by zero   x/0 with x != 0, the logarithm of zero;
//   overflow           a result beyond the extended range, or beyond the
//                      double range when it is stored.
// Underflow and inexact results are never faults. The operands are always
// finite, because every earlier step was checked too.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace chicago {

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit format");

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();

namespace ext {

// A result computed from finite operands: infinite means overflow.
inline Extended Checked(Extended x)
{
    if (!(std::fabs(x) <= LDBL_MAX)) [[unlikely]] {
        if (std::isnan(x))
            RaiseInvalidOp();
        RaiseOverflow();
    }
    return x;
}

inline Extended Add(Extended a, Extended b) { return Checked(a + b); }
inline Extended Sub(Extended a, Extended b) { return Checked(a - b); }
inline Extended Mul(Extended a, Extended b) { return Checked(a * b); }

inline Extended Div(Extended a, Extended b)
{
    if (b == 0) [[unlikely]] {
        if (a == 0)
            RaiseInvalidOp();
        RaiseZeroDivide();
    }
    return Checked(a / b);
}

// Natural logarithm.
inline Extended Ln(Extended x)
{
    if (!(x > 0)) [[unlikely]] {
        if (x == 0)
            RaiseZeroDivide();
        RaiseInvalidOp();
    }
    return std::log(x);
}

// Base-10 logarithm.
inline Extended Lg(Extended x)
{
    if (!(x > 0)) [[unlikely]] {
        if (x == 0)
            RaiseZeroDivide();
        RaiseInvalidOp();
    }
    return std::log10(x);
}

// e^x, the program's own: the same bits on every platform (the C
// libraries' expl differ in the last place), within about half a unit in
// the last place of the exact value. An overflow shows as an infinite
// result; an underflow as a subnormal or zero one.
Extended ExpUnchecked(Extended x);

// e^x, an infinite result raising EOverflow.
inline Extended Exp(Extended x) { return Checked(ExpUnchecked(x)); }

// Rounds an extended value to the double it is stored as; a value beyond
// the double range is an overflow. Values too small become subnormal or zero.
inline double StoreDouble(Extended x)
{
    const double d = static_cast<double>(x);
    if (std::isinf(d)) [[unlikely]]
        RaiseOverflow();
    return d;
}

// Rounds to the nearest 64-bit integer, an exact half to the even
// neighbour; a value outside the 64-bit range is an invalid operation.
std::int64_t RoundToInt64(Extended x);

}  // namespace ext
}  // namespace chicago
