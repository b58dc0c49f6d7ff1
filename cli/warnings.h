// The command line's warnings: one line each on standard error, about a
// storm that is computed as asked but is probably not what was meant. The
// run goes on as it would without them: the same files, summary and status.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "report_model/storm_warnings.h"

namespace chicago {

// A typed A above 0 and below 100 is of the size of the A1 of a formula
// published in mm/min, i = A1*(1 + c*lg P)/(t + b)^n, whose storm is 167
// times that of this program's form with the same number: the warning gives
// 167*A, the A of that formula here, with the regional separator. Nothing
// for a text that is no number (the run reports it).
void WarnOfMmPerMinuteA(const TTypedNumber& A, const std::string& decimalSeparator, std::ostream& err);

// A storm with negative intensities (FindNegativeRain): the first such
// minute and how many there are, and the reason when it is n > 1 (the curve
// falls below zero from s*b/(n - 1) minutes off the peak). Nothing for a
// storm without them.
void WarnOfNegativeRain(const std::optional<TNegativeRain>& found, std::ostream& err);

}  // namespace chicago
