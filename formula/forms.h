// The three forms of a city's storm-intensity formula, their units, and the
// intensity each gives (formula.h tells how a file holds them):
//   overall   q = A(1 + c lg P)/(t + b)^n
//   single    q = A/(t + b)^n at one return period P
//   banded    q = A/(t + b)^n with each of A, b, n = p1 + p2·log(P − p3)
//             for the P of a band, log being ln or lg
// where:
//   q    the intensity in L/(s·ha); i = q/167 in mm/min (a formula in mm/min
//        gives i with the same layout, A being A1 = A/167)
//   t    the duration, minutes
//   P    the return period, years
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace chicago {

enum class TFormulaForm { Overall, Single, Banded };
enum class TBandLog { Ln, Lg };

// The units of a city's rain: a formula's two, and the depth a table of
// rain may give in their place.
enum class TFormulaUnit {
    LitresPerSecondHectare,  // q
    MillimetresPerMinute,    // i = q/167
    Millimetres,             // a table's depth D fallen in t minutes, i = D/t; no formula's unit
};

// "overall", "single", "banded": the names of --form and of the tables.
std::string_view FormName(TFormulaForm form);
std::optional<TFormulaForm> FormForName(std::string_view name);
// "总公式", "单一重现期", "区间参数": the forms as the reports name them.
std::string_view FormChineseName(TFormulaForm form);
// "L/(s·ha)", "mm/min" or "mm".
std::string_view UnitName(TFormulaUnit unit);
// "mm", "mm/min" or "L/(s·ha)" (also written L/(s*ha) or L/(s.ha)): a
// table's unit as it is named on the command line.
std::optional<TFormulaUnit> UnitForName(std::string_view text);

struct TOverallFormula {
    TFormulaUnit unit = TFormulaUnit::LitresPerSecondHectare;
    double A = 0, b = 0, c = 0, n = 0;
    // i in mm/min.
    double Intensity(double t, double P) const;
};

struct TSingleFormula {
    double P = 0;
    TFormulaUnit unit = TFormulaUnit::LitresPerSecondHectare;
    double A = 0, b = 0, n = 0;
    // i in mm/min.
    double Intensity(double t) const;
};

// p1 + p2·log(P − p3)
using TBandCoefficients = std::array<double, 3>;

struct TBandFormula {
    double P_min = 0, P_max = 0;
    bool includesPMax = false;  // as given; the last band holds its P_max anyway
    TBandLog log = TBandLog::Ln;
    TFormulaUnit unit = TFormulaUnit::LitresPerSecondHectare;
    TBandCoefficients A{}, b{}, n{};
    // p1 + p2·log(P − p3) with this band's log, in double.
    double Parameter(const TBandCoefficients& p, double P) const;
    // i in mm/min.
    double Intensity(double t, double P) const;
};

// Whether a band holds its own P_min and P_max by the edge rule: the lower
// edge unless the band below includes its P_max, the upper edge in the last
// band or one that includes it.
struct TBandEdges {
    bool lowerHeld = true, upperHeld = true;
};
// The edges of band k of bands sorted by P_min.
TBandEdges BandEdges(const std::vector<TBandFormula>& bands, std::size_t k);
// Whether band k of bands sorted by P_min holds P.
bool BandHolds(const std::vector<TBandFormula>& bands, std::size_t k, double P);
// The band of bands sorted by P_min that holds P, or null.
const TBandFormula* BandOf(const std::vector<TBandFormula>& bands, double P);
// i in mm/min of the band that holds P; NaN where none does.
double BandedIntensity(const std::vector<TBandFormula>& bands, double t, double P);

}  // namespace chicago
