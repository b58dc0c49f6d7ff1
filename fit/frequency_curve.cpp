#include "fit/frequency_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fit/fit_failure.h"
#include "fit/least_squares.h"

namespace chicago::fit {

namespace {

TDistribution DistributionOf(TCurve curve)
{
    switch (curve) {
    case TCurve::Gumbel:
        return TDistribution::Gumbel;
    case TCurve::Exponential:
        return TDistribution::Exponential;
    default:
        return TDistribution::PearsonIII;
    }
}

int ParameterCount(TCurve curve) { return curve == TCurve::Gumbel || curve == TCurve::Exponential ? 2 : 3; }

// The GEV of Hosking's approximation from L-moments.
void GevFromLMoments(const TLMoments& l, TFrequencyCurve& fitted, const std::string& what)
{
    const double z = 2 / (3 + l.t3) - std::log(2.0) / std::log(3.0);
    const double k = 7.8590 * z + 2.9554 * z * z;
    if (!(k > -1) || !(l.l2 > 0))
        throw TFitFailure(what + ": the L-moments give a GEV shape k = " + std::to_string(k) +
                          " outside its range (k > −1, λ2 > 0)");
    double alpha, xi;
    if (std::fabs(k) < 1e-9) {
        alpha = l.l2 / std::log(2.0);
        xi = l.l1 - 0.5772156649015329 * alpha;
    } else {
        const double g = std::tgamma(1 + k);
        alpha = l.l2 * k / ((1 - std::pow(2.0, -k)) * g);
        xi = l.l1 - alpha * (1 - g) / k;
    }
    fitted.parameters[0] = xi;
    fitted.parameters[1] = alpha;
    fitted.parameters[2] = k;
}

bool InDomain(const TFrequencyCurve& c)
{
    if (!(c.parameters[1] > 0))
        return false;
    return c.curve != TCurve::Gev || (c.parameters[2] > -1 && c.parameters[2] < 1);
}

// The curve's parameters by least squares on the points (适线法), from
// the estimate in `fitted`.
void RefineByLeastSquares(TFrequencyCurve& fitted, const std::vector<double>& sample,
                          const std::vector<double>& exceedance, const std::string& what)
{
    std::vector<double> x = sample;
    std::sort(x.begin(), x.end(), std::greater<>());
    const int count = ParameterCount(fitted.curve);
    const int points = static_cast<int>(x.size());
    Eigen::VectorXd p(count);
    for (int i = 0; i < count; ++i)
        p[i] = fitted.parameters[i];
    // Pearson III, Gumbel and exponential are mean + s·K(F, Cs): the
    // frequency factors K of the points are kept for the last skewness
    // tried, since most steps of the method change the mean or s alone.
    std::vector<double> factors(x.size());
    double factorsSkew = std::numeric_limits<double>::quiet_NaN();
    const TResidualFunction residuals = [&](const Eigen::VectorXd& q, Eigen::VectorXd& r) {
        TFrequencyCurve trial = fitted;
        for (int i = 0; i < count; ++i)
            trial.parameters[i] = q[i];
        if (!InDomain(trial))
            return false;
        try {
            if (fitted.curve == TCurve::Gev) {
                for (int m = 0; m < points; ++m)
                    r[m] = trial.Quantile(1 - exceedance[static_cast<std::size_t>(m)]) - x[static_cast<std::size_t>(m)];
                return true;
            }
            if (!(trial.parameters[2] == factorsSkew)) {
                TFrequencyCurve unit = trial;
                unit.parameters[0] = 0;
                unit.parameters[1] = 1;
                for (std::size_t m = 0; m < x.size(); ++m)
                    factors[m] = unit.Quantile(1 - exceedance[m]);
                factorsSkew = trial.parameters[2];
            }
            for (std::size_t m = 0; m < x.size(); ++m)
                r[static_cast<Eigen::Index>(m)] = trial.parameters[0] + trial.parameters[1] * factors[m] - x[m];
        } catch (const std::exception&) {
            factorsSkew = std::numeric_limits<double>::quiet_NaN();
            return false;  // a step to where Boost's gamma quantile gives up
        }
        return true;
    };
    LeastSquares(residuals, points, p, what + ": the curve fitting");
    for (int i = 0; i < count; ++i)
        fitted.parameters[i] = p[i];
}

}  // namespace

TFrequencyCurve FitCurveOnce(TCurve curve, TEstimate estimate, const std::vector<double>& sample,
                             const std::vector<double>& exceedance, const std::string& what);

std::optional<TCurve> ParseCurve(std::string_view name)
{
    if (name == "gev")
        return TCurve::Gev;
    if (const std::optional<TDistribution> d = ParseDistribution(name)) {
        switch (*d) {
        case TDistribution::PearsonIII:
            return TCurve::PearsonIII;
        case TDistribution::Gumbel:
            return TCurve::Gumbel;
        case TDistribution::Exponential:
            return TCurve::Exponential;
        }
    }
    return std::nullopt;
}

const char* CurveName(TCurve curve) { return curve == TCurve::Gev ? "gev" : DistributionName(DistributionOf(curve)); }

std::optional<TEstimate> ParseEstimate(std::string_view name)
{
    if (name == "moments")
        return TEstimate::Moments;
    if (name == "l-moments")
        return TEstimate::LMoments;
    if (name == "least-squares")
        return TEstimate::LeastSquares;
    return std::nullopt;
}

const char* EstimateName(TEstimate estimate)
{
    switch (estimate) {
    case TEstimate::Moments:
        return "moments";
    case TEstimate::LMoments:
        return "l-moments";
    case TEstimate::LeastSquares:
        break;
    }
    return "least-squares";
}

TEstimate DefaultEstimate(TCurve curve) { return curve == TCurve::Gev ? TEstimate::LMoments : TEstimate::Moments; }

TLMoments LMoments(const std::vector<double>& sample)
{
    std::vector<double> x = sample;
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    double b0 = 0, b1 = 0, b2 = 0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const double i = static_cast<double>(j);  // j − 1 of the 1-based rank
        b0 += x[j];
        b1 += i / (n - 1) * x[j];
        b2 += i * (i - 1) / ((n - 1) * (n - 2)) * x[j];
    }
    b0 /= n;
    b1 /= n;
    b2 /= n;
    TLMoments l;
    l.l1 = b0;
    l.l2 = 2 * b1 - b0;
    l.t3 = l.l2 != 0 ? (6 * b2 - 6 * b1 + b0) / l.l2 : 0;
    return l;
}

double TFrequencyCurve::Quantile(double F) const
{
    if (curve == TCurve::Gev) {
        const double xi = parameters[0], alpha = parameters[1], k = parameters[2];
        const double y = -std::log(F);
        if (std::fabs(k) < 1e-9)
            return xi - alpha * std::log(y);
        return xi + alpha * (1 - std::pow(y, k)) / k;
    }
    TMoments moments;
    moments.mean = parameters[0];
    moments.deviation = parameters[1];
    moments.skewness = parameters[2];
    // Near zero skewness the gamma of shape 4/Cs² is beyond Boost's series;
    // there Wilson and Hilferty's frequency factor,
    // K = (2/Cs)·((1 + Cs·z/6 − Cs²/36)³ − 1), is exact to far below the
    // digits a table keeps.
    if (curve == TCurve::PearsonIII && std::fabs(moments.skewness) < 1e-3 && moments.skewness != 0) {
        const double cs = moments.skewness;
        const double z = TFittedDistribution(TDistribution::PearsonIII, TMoments{0, 1, 0}).Quantile(F);
        const double k = 2 / cs * (std::pow(1 + cs * z / 6 - cs * cs / 36, 3) - 1);
        return moments.mean + moments.deviation * k;
    }
    return TFittedDistribution(DistributionOf(curve), moments).Quantile(F);
}

TFrequencyCurve FitCurve(TCurve curve, TEstimate estimate, const std::vector<double>& sample,
                         const std::vector<double>& exceedance, const std::string& what)
{
    try {
        return FitCurveOnce(curve, estimate, sample, exceedance, what);
    } catch (const TFitFailure&) {
        throw;
    } catch (const std::exception& e) {
        // Boost's distributions give up on parameters at their range's edge.
        throw TFitFailure(what + ": the " + CurveName(curve) + " curve cannot be fitted: " + e.what());
    }
}

TFrequencyCurve RefitCurve(const TFrequencyCurve& start, const std::vector<double>& sample,
                           const std::vector<double>& exceedance, const std::string& what)
{
    if (start.estimate != TEstimate::LeastSquares)
        return FitCurve(start.curve, start.estimate, sample, exceedance, what);
    TFrequencyCurve fitted = start;
    try {
        RefineByLeastSquares(fitted, sample, exceedance, what);
    } catch (const TFitFailure&) {
        throw;
    } catch (const std::exception& e) {
        throw TFitFailure(what + ": the " + CurveName(start.curve) + " curve cannot be fitted: " + e.what());
    }
    return fitted;
}

TFrequencyCurve FitCurveOnce(TCurve curve, TEstimate estimate, const std::vector<double>& sample,
                             const std::vector<double>& exceedance, const std::string& what)
{
    TFrequencyCurve fitted;
    fitted.curve = curve;
    fitted.estimate = estimate;
    if (curve == TCurve::Gev) {
        if (estimate == TEstimate::Moments)
            throw TFitFailure(what + ": the GEV is estimated by l-moments or least-squares");
        GevFromLMoments(LMoments(sample), fitted, what);
    } else {
        if (estimate == TEstimate::LMoments)
            throw TFitFailure(what + ": " + CurveName(curve) + " is estimated by moments or least-squares");
        const TMoments m = Moments(sample);
        fitted.parameters[0] = m.mean;
        fitted.parameters[1] = m.deviation;
        fitted.parameters[2] = curve == TCurve::PearsonIII ? m.skewness : 0;
    }
    if (estimate == TEstimate::LeastSquares)
        RefineByLeastSquares(fitted, sample, exceedance, what);
    return fitted;
}

}  // namespace chicago::fit
