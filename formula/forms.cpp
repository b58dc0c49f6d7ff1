#include "formula/forms.h"

#include <cmath>
#include <limits>

#include "storm/parameters.h"

namespace chicago {

namespace {

// A formula's A (or a band's A at P) in mm/min.
double InMillimetresPerMinute(double A, TFormulaUnit unit)
{
    return unit == TFormulaUnit::LitresPerSecondHectare ? A / kLitresPerHectareSecondInMmPerMinute : A;
}

}  // namespace

std::string_view FormName(TFormulaForm form)
{
    switch (form) {
    case TFormulaForm::Overall:
        return "overall";
    case TFormulaForm::Single:
        return "single";
    case TFormulaForm::Banded:
        return "banded";
    }
    return {};
}

std::optional<TFormulaForm> FormForName(std::string_view name)
{
    for (const TFormulaForm f : {TFormulaForm::Overall, TFormulaForm::Single, TFormulaForm::Banded})
        if (name == FormName(f))
            return f;
    return std::nullopt;
}

std::string_view FormChineseName(TFormulaForm form)
{
    switch (form) {
    case TFormulaForm::Overall:
        return "总公式";
    case TFormulaForm::Single:
        return "单一重现期";
    case TFormulaForm::Banded:
        return "区间参数";
    }
    return {};
}

std::string_view UnitName(TFormulaUnit unit)
{
    switch (unit) {
    case TFormulaUnit::LitresPerSecondHectare:
        return "L/(s·ha)";
    case TFormulaUnit::MillimetresPerMinute:
        return "mm/min";
    case TFormulaUnit::Millimetres:
        return "mm";
    }
    return {};
}

std::optional<TFormulaUnit> UnitForName(std::string_view text)
{
    if (text == "mm")
        return TFormulaUnit::Millimetres;
    if (text == "mm/min")
        return TFormulaUnit::MillimetresPerMinute;
    if (text == "L/(s·ha)" || text == "L/(s*ha)" || text == "L/(s.ha)")
        return TFormulaUnit::LitresPerSecondHectare;
    return std::nullopt;
}

double TOverallFormula::Intensity(double t, double P) const
{
    return InMillimetresPerMinute(A, unit) * (1 + c * std::log10(P)) / std::pow(t + b, n);
}

double TSingleFormula::Intensity(double t) const { return InMillimetresPerMinute(A, unit) / std::pow(t + b, n); }

double TBandFormula::Parameter(const TBandCoefficients& p, double P) const
{
    return p[0] + p[1] * (log == TBandLog::Ln ? std::log(P - p[2]) : std::log10(P - p[2]));
}

double TBandFormula::Intensity(double t, double P) const
{
    return InMillimetresPerMinute(Parameter(A, P), unit) / std::pow(t + Parameter(b, P), Parameter(n, P));
}

TBandEdges BandEdges(const std::vector<TBandFormula>& bands, std::size_t k)
{
    return {k == 0 || !bands[k - 1].includesPMax, k + 1 == bands.size() || bands[k].includesPMax};
}

bool BandHolds(const std::vector<TBandFormula>& bands, std::size_t k, double P)
{
    const TBandFormula& band = bands[k];
    const TBandEdges edges = BandEdges(bands, k);
    const bool aboveLower = P > band.P_min || (P == band.P_min && edges.lowerHeld);
    const bool belowUpper = P < band.P_max || (P == band.P_max && edges.upperHeld);
    return aboveLower && belowUpper;
}

const TBandFormula* BandOf(const std::vector<TBandFormula>& bands, double P)
{
    for (std::size_t k = 0; k < bands.size(); ++k)
        if (BandHolds(bands, k, P))
            return &bands[k];
    return nullptr;
}

double BandedIntensity(const std::vector<TBandFormula>& bands, double t, double P)
{
    const TBandFormula* band = BandOf(bands, P);
    return band ? band->Intensity(t, P) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace chicago
