// The number texts of the design report, with the regional separator:
// the same figures for every front end that lays it out.
#pragma once

#include <string>
#include <string_view>

namespace chicago {

// Numbers from this magnitude on are written in the exponent form, so that
// no column grows past the page.
inline constexpr double kReportFixedBelow = 1e9;

// v with `decimals` decimals, right for a table: the program's four-decimal
// text for four (the figures of the data file and the summary), the
// nearest for others; the exponent form (1.2346E9) from kReportFixedBelow;
// "—" for a value that is not finite.
std::string ReportFixed(double v, int decimals, std::string_view separator);

// Six significant digits, for derived coefficients; "—" for a value that is
// not finite.
std::string ReportSignificant(double v, std::string_view separator);

// The shortest text that reads back as v.
std::string ReportShortest(double v, std::string_view separator);

}  // namespace chicago
