// Known formulas for the fitting tests, and tables made from them as the
// reports print them: intensities in mm/min to 3 decimals.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "fit/table.h"
#include "formula/forms.h"

namespace chicago::fit::testing {

inline const std::vector<double> kDurations{5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
inline const std::vector<double> kPeriods{2, 3, 5, 10, 20, 30, 50, 100};

// The forms as the fit gives them: in mm/min (A is A1), the bands' log ln.
inline TOverallFormula Overall(double a, double b, double c, double n)
{
    return {TFormulaUnit::MillimetresPerMinute, a, b, c, n};
}
inline TSingleFormula Single(double P, double a, double b, double n)
{
    return {P, TFormulaUnit::MillimetresPerMinute, a, b, n};
}
inline TBandFormula Band(double pMin, double pMax, TBandCoefficients a, TBandCoefficients b, TBandCoefficients n)
{
    return {pMin, pMax, false, TBandLog::Ln, TFormulaUnit::MillimetresPerMinute, a, b, n};
}

inline double Round3(double value) { return std::round(value * 1000) / 1000; }

inline TTable TableOf(const std::function<double(double t, double P)>& form,
                      const std::vector<double>& periods = kPeriods)
{
    TTable table;
    table.durations = kDurations;
    table.periods = periods;
    for (const double P : periods) {
        std::vector<double> row;
        for (const double t : kDurations)
            row.push_back(Round3(form(t, P)));
        table.intensity.push_back(row);
    }
    return table;
}

}  // namespace chicago::fit::testing
