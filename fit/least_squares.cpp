#include "fit/least_squares.h"

#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include "fit/fit_failure.h"

namespace chicago::fit {

namespace {

using Eigen::VectorXd;

// The functor's shape Levenberg–Marquardt wants.
struct TResidualFunctor {
    using Scalar = double;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    using InputType = VectorXd;
    using ValueType = VectorXd;
    using JacobianType = Eigen::MatrixXd;

    const TResidualFunction* residuals = nullptr;
    int parameters = 0;
    int points = 0;
    int inputs() const { return parameters; }
    int values() const { return points; }
    int operator()(const VectorXd& x, VectorXd& r) const
    {
        // Outside the domain a step looks much worse than any inside, so
        // the method steps back.
        if (!(*residuals)(x, r) || !r.allFinite())
            r.setConstant(1e6);
        return 0;
    }
};

}  // namespace

void LeastSquares(const TResidualFunction& residuals, int points, VectorXd& x, const std::string& what)
{
    TResidualFunctor functor;
    functor.residuals = &residuals;
    functor.parameters = static_cast<int>(x.size());
    functor.points = points;
    Eigen::NumericalDiff<TResidualFunctor, Eigen::Central> differences(functor);
    Eigen::LevenbergMarquardt<Eigen::NumericalDiff<TResidualFunctor, Eigen::Central>> method(differences);
    method.parameters.maxfev = 4000;
    method.parameters.ftol = 1e-15;
    method.parameters.xtol = 1e-13;
    const Eigen::LevenbergMarquardtSpace::Status status = method.minimize(x);
    using namespace Eigen::LevenbergMarquardtSpace;
    if (status == TooManyFunctionEvaluation)
        throw TFitFailure(what + " did not converge: Levenberg–Marquardt stopped after " +
                          std::to_string(method.nfev) + " evaluations");
    if (status == ImproperInputParameters || status == UserAsked || !x.allFinite())
        throw TFitFailure(what + " did not converge");
    VectorXd r(points);
    if (!residuals(x, r) || !r.allFinite())
        throw TFitFailure(what + " did not converge: it ends outside the form's domain");
}

}  // namespace chicago::fit
