// Levenberg–Marquardt on a vector of residuals (Eigen's, with central
// differences): the parameters x that minimise Σ r_i(x)².
#pragma once

#include <functional>
#include <string>

#include <Eigen/Core>

namespace chicago::fit {

// Residuals of the parameters x; false where x leaves the model's domain.
using TResidualFunction = std::function<bool(const Eigen::VectorXd& x, Eigen::VectorXd& r)>;

// Refines x in place from its starting value; TFitFailure naming `what`
// when the method does not converge or ends outside the domain.
void LeastSquares(const TResidualFunction& residuals, int points, Eigen::VectorXd& x, const std::string& what);

}  // namespace chicago::fit
