#include "fit/fitting.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <Eigen/Core>

#include "fit/fit_failure.h"
#include "fit/least_squares.h"
#include "fit/formula_text.h"

namespace chicago::fit {

namespace {

using Eigen::VectorXd;

// Residuals (fitted − given) of the parameters x; false where x leaves the
// form's domain.
using TResiduals = TResidualFunction;

// Refines x in place; throws TFitFailure when the method does not converge.
void Refine(const TResiduals& residuals, int points, VectorXd& x, const std::string& what)
{
    LeastSquares(residuals, points, x, what);
}

double SumOfSquares(const TResiduals& residuals, int points, const VectorXd& x)
{
    VectorXd r(points);
    if (!residuals(x, r) || !r.allFinite())
        return std::numeric_limits<double>::infinity();
    return r.squaredNorm();
}

// The straight line y = intercept + slope·x by least squares.
struct TLine {
    double intercept = 0, slope = 0;
};

TLine FitLine(const std::vector<double>& x, const std::vector<double>& y)
{
    const double count = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        mx += x[k];
        my += y[k];
    }
    mx /= count;
    my /= count;
    double sxy = 0, sxx = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sxy += (x[k] - mx) * (y[k] - my);
        sxx += (x[k] - mx) * (x[k] - mx);
    }
    const double slope = sxx > 0 ? sxy / sxx : 0;
    return {my - slope * mx, slope};
}

// The grid b is searched on: 0.01 to 1000 minutes in steps of 4 %.
std::vector<double> GridOfB()
{
    std::vector<double> grid;
    for (double b = 0.01; b <= 1000; b *= 1.04)
        grid.push_back(b);
    return grid;
}

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void RequirePositive(double value, const char* name, const std::string& what)
{
    if (!(value > 0))
        throw TFitFailure(what + " gives " + name + " = " + Number(value) + " ≤ 0: no formula of this form fits the table");
}

}  // namespace

TSingleFormula FitSingleAt(const std::vector<double>& durations, const std::vector<double>& intensity, double P)
{
    const std::string what = "the single-return-period form at P = " + ShortNumber(P);
    const int points = static_cast<int>(durations.size());
    std::vector<double> logI(durations.size());
    for (std::size_t d = 0; d < durations.size(); ++d)
        logI[d] = std::log(intensity[d]);

    const TResiduals residuals = [&](const VectorXd& x, VectorXd& r) {
        if (x[0] <= 0 || durations[0] + x[1] <= 0)
            return false;
        for (int d = 0; d < points; ++d)
            r[d] = x[0] / std::pow(durations[d] + x[1], x[2]) - intensity[d];
        return true;
    };

    // For a fixed b, ln i = ln a − n ln(t + b) is a straight line.
    VectorXd best(3);
    double bestSum = std::numeric_limits<double>::infinity();
    std::vector<double> logT(durations.size());
    for (const double b : GridOfB()) {
        for (std::size_t d = 0; d < durations.size(); ++d)
            logT[d] = std::log(durations[d] + b);
        const TLine line = FitLine(logT, logI);
        VectorXd x(3);
        x << std::exp(line.intercept), b, -line.slope;
        const double sum = SumOfSquares(residuals, points, x);
        if (sum < bestSum) {
            bestSum = sum;
            best = x;
        }
    }
    if (!std::isfinite(bestSum))
        throw TFitFailure(what + " found no starting point");
    Refine(residuals, points, best, what);
    const TSingleFormula form{P, TFormulaUnit::MillimetresPerMinute, best[0], best[1], best[2]};
    RequirePositive(form.A, "A", what);
    RequirePositive(form.b, "b", what);
    RequirePositive(form.n, "n", what);
    return form;
}

std::vector<TSingleFormula> FitSingle(const TTable& table)
{
    std::vector<TSingleFormula> forms;
    for (std::size_t p = 0; p < table.periods.size(); ++p)
        forms.push_back(FitSingleAt(table.durations, table.intensity[p], table.periods[p]));
    return forms;
}

namespace {

// Where the overall form is refined from: for a fixed b and c,
// ln i − ln(1 + c lg P) = ln a − n ln(t + b) is a straight line; the best of
// every other b of the grid and c from 0 to 5 in steps of 0.05.
VectorXd OverallStart(const TTable& table, const std::vector<double>& lgP, const TResiduals& residuals, int points,
                      const std::string& what)
{
    const std::size_t periods = table.periods.size(), durations = table.durations.size();
    std::vector<double> x(points), y(points), logI(points);
    for (std::size_t d = 0, k = 0; d < durations; ++d)
        for (std::size_t p = 0; p < periods; ++p, ++k)
            logI[k] = std::log(table.intensity[p][d]);
    VectorXd best(4);
    double bestSum = std::numeric_limits<double>::infinity();
    const std::vector<double> grid = GridOfB();
    for (std::size_t g = 0; g < grid.size(); g += 2) {
        const double b = grid[g];
        for (std::size_t d = 0, k = 0; d < durations; ++d) {
            const double logT = std::log(table.durations[d] + b);
            for (std::size_t p = 0; p < periods; ++p, ++k)
                x[k] = logT;
        }
        for (double c = 0; c <= 5.0001; c += 0.05) {
            bool valid = true;
            for (std::size_t d = 0, k = 0; d < durations; ++d)
                for (std::size_t p = 0; p < periods; ++p, ++k) {
                    const double factor = 1 + c * lgP[p];
                    valid = valid && factor > 0;
                    y[k] = factor > 0 ? logI[k] - std::log(factor) : 0;
                }
            if (!valid)
                continue;
            const TLine line = FitLine(x, y);
            VectorXd start(4);
            start << std::exp(line.intercept), b, c, -line.slope;
            const double sum = SumOfSquares(residuals, points, start);
            if (sum < bestSum) {
                bestSum = sum;
                best = start;
            }
        }
    }
    if (!std::isfinite(bestSum))
        throw TFitFailure(what + " found no starting point");
    return best;
}

}  // namespace

TOverallFormula FitOverall(const TTable& table)
{
    const std::string what = "the overall form";
    const std::size_t periods = table.periods.size(), durations = table.durations.size();
    const int points = static_cast<int>(periods * durations);
    std::vector<double> lgP(periods);
    for (std::size_t p = 0; p < periods; ++p)
        lgP[p] = std::log10(table.periods[p]);

    const TResiduals residuals = [&](const VectorXd& x, VectorXd& r) {
        if (x[0] <= 0 || table.durations[0] + x[1] <= 0)
            return false;
        int k = 0;
        for (std::size_t d = 0; d < durations; ++d) {
            const double shape = x[0] / std::pow(table.durations[d] + x[1], x[3]);
            for (std::size_t p = 0; p < periods; ++p)
                r[k++] = shape * (1 + x[2] * lgP[p]) - table.intensity[p][d];
        }
        return true;
    };
    VectorXd best = OverallStart(table, lgP, residuals, points, what);
    Refine(residuals, points, best, what);
    const TOverallFormula form{TFormulaUnit::MillimetresPerMinute, best[0], best[1], best[2], best[3]};
    RequirePositive(form.A, "A", what);
    RequirePositive(form.b, "b", what);
    RequirePositive(form.n, "n", what);
    if (form.c < 0)
        throw TFitFailure(what + " gives c = " + Number(form.c) +
                          " < 0 (intensity falling as the return period grows): no formula of this form fits the table");
    return form;
}

namespace {

constexpr double kSmallestGap = 0.01;

// p1 + p2·ln(P − p3) through values at the periods given, p3 searched
// below pMin.
std::array<double, 3> FitParameterCurve(const std::vector<double>& P, const std::vector<double>& value, double pMin)
{
    std::array<double, 3> best{};
    double bestSum = std::numeric_limits<double>::infinity();
    std::vector<double> x(P.size());
    for (double gap = kSmallestGap; gap <= 1e4; gap *= 1.05) {
        const double p3 = pMin - gap;
        for (std::size_t k = 0; k < P.size(); ++k)
            x[k] = std::log(P[k] - p3);
        const TLine line = FitLine(x, value);
        double sum = 0;
        for (std::size_t k = 0; k < P.size(); ++k) {
            const double e = line.intercept + line.slope * x[k] - value[k];
            sum += e * e;
        }
        if (sum < bestSum) {
            bestSum = sum;
            best = {line.intercept, line.slope, p3};
        }
    }
    return best;
}

// The band through the single forms: each of A1, b and n a curve through
// its values at the band's periods.
TBandFormula BandThroughSingles(const TBandRange& range, const std::vector<double>& P,
                                const std::vector<std::size_t>& periods, const std::vector<TSingleFormula>& single)
{
    std::vector<double> a, b, n;
    for (const std::size_t p : periods) {
        a.push_back(single[p].A);
        b.push_back(single[p].b);
        n.push_back(single[p].n);
    }
    TBandFormula band;
    band.P_min = range.pMin;
    band.P_max = range.pMax;
    band.log = TBandLog::Ln;
    band.unit = TFormulaUnit::MillimetresPerMinute;
    band.A = FitParameterCurve(P, a, range.pMin);
    band.b = FitParameterCurve(P, b, range.pMin);
    band.n = FitParameterCurve(P, n, range.pMin);
    return band;
}

// The band with the nine parameters x: p1, p2, p3 of A1, then of b, then of n.
TBandFormula WithParameters(TBandFormula band, const VectorXd& x)
{
    for (int i = 0; i < 3; ++i) {
        band.A[i] = x[i];
        band.b[i] = x[3 + i];
        band.n[i] = x[6 + i];
    }
    return band;
}

VectorXd ParametersOf(const TBandFormula& band)
{
    VectorXd x(9);
    x << band.A[0], band.A[1], band.A[2], band.b[0], band.b[1], band.b[2], band.n[0], band.n[1], band.n[2];
    return x;
}

// The residuals of a band's nine parameters over its periods' rows.
TResiduals BandResiduals(const TTable& table, const std::vector<std::size_t>& periods, const std::vector<double>& P,
                         const TBandFormula& band)
{
    return [&table, &periods, &P, band](const VectorXd& x, VectorXd& r) {
        const TBandFormula t = WithParameters(band, x);
        // P − p3 at least kSmallestGap over the band: nearer, ln(P − p3)
        // would hang on the last digits of p3 as the file writes it.
        const double highest = band.P_min - kSmallestGap;
        if (t.A[2] > highest || t.b[2] > highest || t.n[2] > highest)
            return false;
        int i = 0;
        for (std::size_t q = 0; q < periods.size(); ++q) {
            const double aP = t.Parameter(t.A, P[q]), bP = t.Parameter(t.b, P[q]), nP = t.Parameter(t.n, P[q]);
            if (aP <= 0 || table.durations[0] + bP <= 0)
                return false;
            for (std::size_t d = 0; d < table.durations.size(); ++d)
                r[i++] = aP / std::pow(table.durations[d] + bP, nP) - table.intensity[periods[q]][d];
        }
        return true;
    };
}

// A band refined from a start: first p1 and p2 of each parameter with its
// p3 as the start has it (for fixed p3 the parameters are straight lines in
// ln(P − p3)), then all nine. Where a parameter hardly changes with P its
// p3 is all but free (p2 near 0), and the method may wander along it
// without converging: the fit of the six then stands.
VectorXd RefineBandFrom(const TResiduals& residuals, int points, VectorXd x, const std::string& what)
{
    const VectorXd start = x;
    const TResiduals withStartP3 = [&](const VectorXd& y, VectorXd& r) {
        VectorXd full = start;
        for (int i = 0; i < 3; ++i) {
            full[3 * i] = y[2 * i];
            full[3 * i + 1] = y[2 * i + 1];
        }
        return residuals(full, r);
    };
    VectorXd y(6);
    y << x[0], x[1], x[3], x[4], x[6], x[7];
    Refine(withStartP3, points, y, what);
    for (int i = 0; i < 3; ++i) {
        x[3 * i] = y[2 * i];
        x[3 * i + 1] = y[2 * i + 1];
    }
    VectorXd all = x;
    try {
        Refine(residuals, points, all, what);
        if (SumOfSquares(residuals, points, all) <= SumOfSquares(residuals, points, x))
            x = all;
    } catch (const TFitFailure&) {
    }
    return x;
}

// Two starts: the single forms' parameters, each through its curve; and
// the overall form, which is a band with A1 = a + (a·c/ln 10)·ln P and b, n
// constant (p3 = 0), so the band fits at least as well.
std::vector<VectorXd> BandStarts(const TBandFormula& throughSingles, const TOverallFormula* overall)
{
    std::vector<VectorXd> starts{ParametersOf(throughSingles)};
    if (overall != nullptr && 0 <= throughSingles.P_min - kSmallestGap) {
        VectorXd fromOverall(9);
        const double p3 = throughSingles.P_min - 1;
        fromOverall << overall->A, overall->A * overall->c / std::log(10.0), 0, overall->b, 0, p3, overall->n, 0, p3;
        starts.push_back(fromOverall);
    }
    return starts;
}

// The best of the starts refined; the first failure when none refines.
VectorXd BestRefined(const TResiduals& residuals, int points, const std::vector<VectorXd>& starts,
                     const std::string& what)
{
    VectorXd x;
    double best = std::numeric_limits<double>::infinity();
    std::string failure;
    for (const VectorXd& start : starts) {
        if (!std::isfinite(SumOfSquares(residuals, points, start)))
            continue;
        try {
            const VectorXd fitted = RefineBandFrom(residuals, points, start, what);
            const double sum = SumOfSquares(residuals, points, fitted);
            if (sum < best) {
                best = sum;
                x = fitted;
            }
        } catch (const TFitFailure& e) {
            if (failure.empty())
                failure = e.what();
        }
    }
    if (!std::isfinite(best))
        throw TFitFailure(failure.empty() ? what + " found no starting point" : failure);
    return x;
}

}  // namespace

std::vector<TBandFormula> FitBanded(const TTable& table, const std::vector<TBandRange>& bands,
                                    const std::vector<TSingleFormula>& single, const TOverallFormula* overall)
{
    const std::vector<std::vector<std::size_t>> members = PeriodsOfBands(bands, table.periods);
    std::vector<TBandFormula> form;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const TBandRange range = bands[k];
        const std::string what =
            "the banded form's band " + ShortNumber(range.pMin) + "-" + ShortNumber(range.pMax);
        const std::vector<std::size_t>& periods = members[k];
        std::vector<double> P;
        for (const std::size_t p : periods)
            P.push_back(table.periods[p]);
        const TBandFormula throughSingles = BandThroughSingles(range, P, periods, single);
        const int points = static_cast<int>(periods.size() * table.durations.size());
        const TResiduals residuals = BandResiduals(table, periods, P, throughSingles);
        const TBandFormula band =
            WithParameters(throughSingles, BestRefined(residuals, points, BandStarts(throughSingles, overall), what));
        // Each parameter is monotonic in P: positive at both edges is
        // positive over the band.
        for (const double edge : {range.pMin, range.pMax}) {
            const std::string at = what + " at P = " + ShortNumber(edge);
            RequirePositive(band.Parameter(band.A, edge), "A1", at);
            RequirePositive(band.Parameter(band.b, edge), "b", at);
            RequirePositive(band.Parameter(band.n, edge), "n", at);
        }
        form.push_back(band);
    }
    return form;
}

TFittedForms FitAll(const TTable& table, std::vector<TBandRange> bands)
{
    if (bands.empty())
        bands.push_back({table.periods.front(), table.periods.back()});
    PeriodsOfBands(bands, table.periods);  // usage errors before any fit
    TFittedForms forms;
    forms.single = FitSingle(table);
    forms.overall = FitOverall(table);
    forms.banded = FitBanded(table, bands, forms.single, &forms.overall);
    // The coefficients as the formula file writes them, so that the
    // precision reported is the file's.
    const auto written = [](double& v) { v = AsWritten(v); };
    const auto writtenA = [](double& a) { a = AsWritten(kQPerIntensity * a) / kQPerIntensity; };
    for (TSingleFormula& s : forms.single) {
        writtenA(s.A);
        written(s.b);
        written(s.n);
    }
    writtenA(forms.overall.A);
    written(forms.overall.b);
    written(forms.overall.c);
    written(forms.overall.n);
    for (TBandFormula& band : forms.banded)
        for (TBandCoefficients* p : {&band.A, &band.b, &band.n})
            for (double& v : *p)
                written(v);
    for (const TSingleFormula& s : forms.single)
        if (!(s.A > 0 && s.b > 0 && s.n > 0))
            throw TFitFailure("the single-return-period form at P = " + ShortNumber(s.P) +
                              " has a coefficient that rounds to 0");
    if (!(forms.overall.A > 0 && forms.overall.b > 0 && forms.overall.n > 0))
        throw TFitFailure("the overall form has a coefficient that rounds to 0");
    return forms;
}

}  // namespace chicago::fit
