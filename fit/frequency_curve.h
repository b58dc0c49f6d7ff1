// A frequency curve fitted to one duration's sample: the distribution, how
// its parameters were estimated, and its quantiles.
//
// Estimates:
// - moments: Pearson III, Gumbel and exponential from the sample's mean,
//   deviation and skewness (fit/frequency.h);
// - L-moments: the generalized extreme value distribution as DWA-A 531
//   fits it (Hosking 1985): with the sample L-moments λ1, λ2 and τ3 = λ3/λ2,
//     z = 2/(3 + τ3) − ln 2/ln 3,   k = 7.8590·z + 2.9554·z²,
//     α = λ2·k / ((1 − 2^−k)·Γ(1 + k)),   ξ = λ1 − α·(1 − Γ(1 + k))/k,
//   and the quantile x(F) = ξ + α·(1 − (−ln F)^k)/k (k = 0: ξ − α·ln(−ln F));
// - least squares (适线法, curve fitting): the distribution's parameters
//   that minimise Σ (x(1 − p_m) − x_m)² over the sample's points x_m at
//   their empirical exceedance frequencies p_m, started from the moments
//   (GEV: from the L-moments).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/frequency.h"

namespace chicago::fit {

enum class TCurve { PearsonIII, Gumbel, Exponential, Gev };
enum class TEstimate { Moments, LMoments, LeastSquares };

std::optional<TCurve> ParseCurve(std::string_view name);  // pearson3, gumbel, exponential, gev
const char* CurveName(TCurve curve);
std::optional<TEstimate> ParseEstimate(std::string_view name);  // moments, l-moments, least-squares
const char* EstimateName(TEstimate estimate);

// The estimate a curve gets by default: L-moments for GEV, moments else.
TEstimate DefaultEstimate(TCurve curve);

// The sample L-moments λ1, λ2 and τ3 from the unbiased probability-weighted
// moments b0, b1, b2 of the ascending sample.
struct TLMoments {
    double l1 = 0, l2 = 0, t3 = 0;
};
TLMoments LMoments(const std::vector<double>& sample);

class TFrequencyCurve {
public:
    TCurve curve = TCurve::PearsonIII;
    TEstimate estimate = TEstimate::Moments;
    // Pearson III, Gumbel, exponential: mean, deviation, skewness (the
    // last unused by the two-parameter ones); GEV: ξ, α, k.
    double parameters[3] = {0, 0, 0};

    // The value not exceeded with probability F (0 < F < 1).
    double Quantile(double F) const;
};

// Fits the curve to `sample` (any order) whose m-th largest has the
// exceedance frequency exceedance[m − 1]; TFitFailure naming `what` when
// least squares does not converge or L-moments leave the GEV's range.
TFrequencyCurve FitCurve(TCurve curve, TEstimate estimate, const std::vector<double>& sample,
                         const std::vector<double>& exceedance, const std::string& what);

// The same curve and estimate fitted to another sample (a resample of the
// years); least squares starts from `start`'s parameters, which lie near
// the resample's, in place of the moments.
TFrequencyCurve RefitCurve(const TFrequencyCurve& start, const std::vector<double>& sample,
                           const std::vector<double>& exceedance, const std::string& what);

}  // namespace chicago::fit
