// The precision of a fitted form against its table, as the 2014 national
// guideline for compiling storm-intensity formulas checks it: at each
// return period the absolute root-mean-square error over the durations
// (绝对均方差, mm/min) and that error relative to the period's mean given
// intensity (相对均方差); their means over the periods of 2 to 20 years
// (平均绝对均方差, 平均相对均方差) must be at most 0.05 mm/min and 5 %.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fit/fitting.h"
#include "fit/table.h"
#include "platform/messages.h"

namespace chicago::fit {

inline constexpr double kAbsoluteLimit = 0.05;  // mm/min
inline constexpr double kRelativeLimit = 0.05;  // 5 %
inline constexpr double kCheckedFrom = 2, kCheckedTo = 20;  // years

struct TPeriodError {
    double P = 0;
    double absolute = 0;  // mm/min
    double relative = 0;  // a fraction of the mean given intensity
};

struct TPrecision {
    std::vector<std::vector<double>> fitted;  // [period][duration], mm/min
    std::vector<TPeriodError> periods;        // one per period of the table
    // Over the table's periods of 2 to 20 years; none when it has none.
    std::optional<double> meanAbsolute, meanRelative;
    bool Passes() const
    {
        return meanAbsolute && *meanAbsolute <= kAbsoluteLimit && *meanRelative <= kRelativeLimit;
    }
};

using TFormIntensity = std::function<double(double t, double P)>;

TPrecision Precision(const TTable& table, const TFormIntensity& form);

struct TFormsPrecision {
    TPrecision single, overall, banded;
};

TFormsPrecision Precision(const TTable& table, const TFittedForms& forms);

// The report as text: the given table, then for every form its
// coefficients, its fitted table, its errors per period and over P = 2–20,
// and whether it passes; in English, the forms' names without their
// Chinese ones.
std::string PrecisionText(const TTable& table, const TFittedForms& forms, const TFormsPrecision& precision,
                          TLanguage language = TLanguage::Chinese);

// One line a form: "overall: mean absolute error 0.0123 mm/min, mean
// relative error 0.85 % over P = 2–20: passes".
std::string PrecisionVerdict(const char* form, const TPrecision& precision);

}  // namespace chicago::fit
