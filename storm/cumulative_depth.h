// The rain that has fallen since the start of a Chicago storm.
#pragma once

#include "numeric/extended.h"
#include "storm/formula_depth.h"
#include "storm/parameters.h"

namespace chicago {

// The cumulative depth from the storm's start to time t:
//   H(t) = r*D(T) - r*D((tp - t)/r)              for t < tp
//   H(t) = r*D(T)                                for t = tp
//   H(t) = r*D(T) + (1 - r)*D((t - tp)/(1 - r))  for t > tp
// where:
//   D   the formula's depth over a duration (TFormulaDepth), mm
//   T   the storm's duration, minutes
//   r   the peak ratio, 0..1
//   tp  r*T, the time of the peak from the start, minutes (not rounded to
//       a whole minute, unlike PeakIndex)
//   t   time from the start, minutes, 0 <= t <= T
// Its derivative is the intensity the series samples at whole minutes, and
// a window from tp - r*d to tp + (1 - r)*d holds exactly D(d), more than
// any other window of d minutes. With r = 0 it is D(t), with r = 1 it is
// D(T) - D(T - t).
//
// The division by r is only taken before the peak, where r > 0, and the
// one by 1 - r only after it, where r < 1. The two ends take their exact
// values, H(0) = 0 and H(T) = D(T), and the peak r*D(T), without the
// formula: a zero duration adds no rain (and D(0) would be 0/0 when b = 0).
// Elsewhere every step is checked in the order written, tp and 1 - r in
// extended precision, and the first fault is raised.
class TCumulativeDepth {
public:
    // Computes D(T) once, raising its fault.
    explicit TCumulativeDepth(const TStormParameters& params);

    Extended operator()(Extended t) const
    {
        using namespace ext;
        if (t == 0)
            return 0;
        if (t == duration_)
            return total_;
        if (t == peak_)
            return beforePeak_;
        if (t < peak_)
            return Sub(beforePeak_, Mul(r_, depth_(Div(Sub(peak_, t), r_))));
        return Add(beforePeak_, Mul(afterRatio_, depth_(Div(Sub(t, peak_), afterRatio_))));
    }

    // D(T), the depth of the whole storm.
    Extended Total() const { return total_; }
    // tp = r*T.
    Extended PeakTime() const { return peak_; }

private:
    TFormulaDepth depth_;
    Extended duration_;
    Extended r_;
    Extended afterRatio_;  // 1 - r
    Extended peak_;        // r*T
    Extended total_;       // D(T)
    Extended beforePeak_;  // r*D(T), the rain up to the peak
};

}  // namespace chicago
