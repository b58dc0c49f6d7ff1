// Formula files for the formula tests: a source and one table of each form.
#pragma once

#include <string>

#include "formula/formula.h"

namespace chicago::testing {

inline constexpr const char* kSource = R"toml([source]
city = "深圳市"
zone = "西部"
authority = "深圳市气象局"
document = "深圳市暴雨强度公式及查算图表（2024）"
year = 2024
)toml";

inline TFormulaFile Parse(const std::string& body) { return ParseFormulaText(std::string(kSource) + body, "f.toml"); }

inline std::string ParseError(const std::string& text)
{
    try {
        ParseFormulaText(text, "f.toml");
    } catch (const TFormulaError& e) {
        return e.message();
    }
    return "(no error)";
}

// Shenzhen west's row for P = 2 (L/(s·ha)).
inline const std::string kSingleTwoYears = R"toml(
[[single]]
P = 2
unit = "L/(s·ha)"
A = 10533.525
b = 30.983
n = 0.926
)toml";

// Suzhou's overall form in mm/min.
inline const std::string kOverallInMmPerMinute = "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n";

// A band 1—10 in ln.
inline const std::string kLnBand = R"toml(
[[banded]]
P_min = 1
P_max = 10
log = "ln"
unit = "mm/min"
A = [10, 2, 0.5]
b = [5, 3, 0]
n = [0.6, 0.05, -1]
)toml";

// Two bands, 1—10 in ln and 10—100 in lg.
inline const std::string kTwoBands = kLnBand + R"toml(
[[banded]]
P_min = 10
P_max = 100
log = "lg"
unit = "mm/min"
A = [20, 1, 0]
b = [8, 1, 0]
n = [0.7, 0.01, 0]
)toml";

}  // namespace chicago::testing
