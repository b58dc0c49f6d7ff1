// Levenberg–Marquardt on a vector of residuals (Eigen's, with central
// differences): the parameters x that minimise Σ r_i(x)².
#pragma once

#include <functional>
#include <string>

#include <Eigen/Core>

namespace chicago::fit {

// Residuals of the parameters x; false where x leaves the model's domain.
using TResidualFunction = std::function<bool(const Eigen::VectorXd& x, Eigen::VectorXd& r)>;

// Refines x in place from its starting value (at most 4000 evaluations,
// ftol 1e-15, xtol 1e-13); TFitFailure naming `what` when the method does
// not converge or ends outside the domain. The forms' fitting
// (fitting.cpp) and the frequency curves' both refine through it.
void LeastSquares(const TResidualFunction& residuals, int points, Eigen::VectorXd& x, const std::string& what);

}  // namespace chicago::fit
