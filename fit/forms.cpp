#include "fit/forms.h"

#include <cmath>
#include <limits>

namespace chicago::fit {

double TSingleForm::Intensity(double t) const { return a / std::pow(t + b, n); }

double TOverallForm::Intensity(double t, double P) const
{
    return a * (1 + c * std::log10(P)) / std::pow(t + b, n);
}

double TBand::Parameter(const std::array<double, 3>& p, double P) { return p[0] + p[1] * std::log(P - p[2]); }

double TBand::Intensity(double t, double P) const
{
    return Parameter(a, P) / std::pow(t + Parameter(b, P), Parameter(n, P));
}

const TBand* TBandedForm::BandOf(double P) const
{
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const TBand& band = bands[k];
        const bool last = k + 1 == bands.size();
        if (P >= band.pMin && (P < band.pMax || (last && P == band.pMax)))
            return &band;
    }
    return nullptr;
}

double TBandedForm::Intensity(double t, double P) const
{
    const TBand* band = BandOf(P);
    return band ? band->Intensity(t, P) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace chicago::fit
