// The depth the intensity formula gives for a rain of a given duration.
#pragma once

#include "numeric/extended.h"
#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

// The formula's depth over a duration of t minutes:
//   D(t) = a*t / (t + b)^n   mm
// where:
//   a  IntensityCoefficient, mm/min (A*(1 + c*lg P)/167)
//   b  time offset of the formula, minutes
//   n  exponent of the formula
//   t  duration of the rain, minutes
// It is the mean intensity a/(t + b)^n of the formula times the duration.
// Every step is checked, in the order base = t + b, p = base^n (by
// ExtendedPower's rules), a*t, (a*t)/p, so the first fault of the formula
// is the one raised: a base at or below zero with a non-integral n, a zero
// power (0/0 when t = 0 too), a result beyond the extended range.
class TFormulaDepth {
public:
    explicit TFormulaDepth(const TStormParameters& params)
        : a_(params.IntensityCoefficient), b_(params.b), power_(params.n)
    {
    }

    Extended operator()(Extended t) const
    {
        const Extended base = ext::Add(t, b_);
        const Extended p = power_(base);
        return ext::Div(ext::Mul(a_, t), p);
    }

private:
    Extended a_;
    Extended b_;
    TExtendedPower power_;
};

// D(t) as above, rounded to the double it is stored as (a value beyond the
// double range is an overflow).
double FormulaDepth(const TStormParameters& params, double t);

}  // namespace chicago
