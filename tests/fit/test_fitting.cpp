// Tables made from known formulas, rounded to 3 decimals as the reports
// print them, fitted again.
//
// What the rounding allows: every value of the table is the formula's
// within h = 0.0005 mm/min. The least-squares fit minimises the sum of
// squared differences, and the known formula is one of the candidates, so
// the fit's sum can be no larger than the known formula's: that is checked
// (it fails when the search stops in a worse minimum). Each fitted value
// then lies within 2h of the table. The coefficients move with the
// rounding errors δy: to first order δθ = J⁺δy, J the Jacobian of the
// table's values in the coefficients at the known ones and J⁺ its
// pseudo-inverse, so no rounding can move coefficient k further than
// h·Σ_j |J⁺_kj|. The test allows 1.5 times that, for the second-order
// terms, and prints the allowance of each coefficient.
#include <cmath>
#include <functional>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "fit/fit_failure.h"
#include "fit/fitting.h"
#include "fit_test_forms.h"

namespace chicago::fit {
namespace {

using testing::Band;
using testing::Overall;
using testing::Single;
using testing::kDurations;
using testing::kPeriods;
using testing::TableOf;

constexpr double kRounding = 0.0005;

using TModel = std::function<Eigen::VectorXd(const Eigen::VectorXd& coefficients)>;

// h·Σ_j |J⁺_kj| for every coefficient k.
Eigen::VectorXd RoundingAllowance(const TModel& model, const Eigen::VectorXd& known)
{
    const Eigen::VectorXd values = model(known);
    Eigen::MatrixXd jacobian(values.size(), known.size());
    for (Eigen::Index k = 0; k < known.size(); ++k) {
        const double step = 1e-6 * std::max(1.0, std::fabs(known[k]));
        Eigen::VectorXd up = known, down = known;
        up[k] += step;
        down[k] -= step;
        jacobian.col(k) = (model(up) - model(down)) / (2 * step);
    }
    const Eigen::MatrixXd pseudoInverse = jacobian.completeOrthogonalDecomposition().pseudoInverse();
    return kRounding * pseudoInverse.cwiseAbs().rowwise().sum();
}

// The values of `form` at the table's points, in the table's order.
double SumOfSquares(const TTable& table, const std::vector<std::size_t>& periods,
                    const std::function<double(double t, double P)>& form)
{
    double sum = 0;
    for (const std::size_t p : periods)
        for (std::size_t d = 0; d < table.durations.size(); ++d) {
            const double e = form(table.durations[d], table.periods[p]) - table.intensity[p][d];
            sum += e * e;
        }
    return sum;
}

double LargestDifference(const TTable& table, const std::vector<std::size_t>& periods,
                         const std::function<double(double t, double P)>& form)
{
    double largest = 0;
    for (const std::size_t p : periods)
        for (std::size_t d = 0; d < table.durations.size(); ++d)
            largest = std::max(largest, std::fabs(form(table.durations[d], table.periods[p]) - table.intensity[p][d]));
    return largest;
}

std::vector<std::size_t> AllPeriods(const TTable& table)
{
    std::vector<std::size_t> all(table.periods.size());
    for (std::size_t p = 0; p < all.size(); ++p)
        all[p] = p;
    return all;
}

void ExpectWithinAllowance(const Eigen::VectorXd& fitted, const Eigen::VectorXd& known,
                           const Eigen::VectorXd& allowance, const std::vector<const char*>& names)
{
    for (Eigen::Index k = 0; k < known.size(); ++k) {
        EXPECT_NEAR(fitted[k], known[k], 1.5 * allowance[k])
            << names[static_cast<std::size_t>(k)] << ": the rounding allows ±" << allowance[k];
        std::printf("    %-4s known %12.6f fitted %12.6f allowance ±%.6f\n", names[static_cast<std::size_t>(k)],
                    known[k], fitted[k], allowance[k]);
    }
}

struct TOverallCase {
    const char* name;
    TOverallFormula known;  // A in mm/min
};

class OverallRoundTrip : public ::testing::TestWithParam<TOverallCase> {};

TEST_P(OverallRoundTrip, GivesBackTheFormulaWithinTheRounding)
{
    const TOverallFormula known = GetParam().known;
    const TTable table = TableOf([&](double t, double P) { return known.Intensity(t, P); });
    const TOverallFormula fitted = FitOverall(table);
    const auto form = [](const TOverallFormula& f) { return [f](double t, double P) { return f.Intensity(t, P); }; };

    const std::vector<std::size_t> all = AllPeriods(table);
    EXPECT_LE(SumOfSquares(table, all, form(fitted)), SumOfSquares(table, all, form(known)) * (1 + 1e-9));
    EXPECT_LE(LargestDifference(table, all, form(fitted)), 2 * kRounding);

    const TModel model = [&](const Eigen::VectorXd& x) {
        Eigen::VectorXd values(static_cast<Eigen::Index>(all.size() * kDurations.size()));
        Eigen::Index i = 0;
        for (const double P : kPeriods)
            for (const double t : kDurations)
                values[i++] = Overall(x[0], x[1], x[2], x[3]).Intensity(t, P);
        return values;
    };
    const Eigen::Vector4d k(known.A, known.b, known.c, known.n);
    ExpectWithinAllowance(Eigen::Vector4d(fitted.A, fitted.b, fitted.c, fitted.n), k, RoundingAllowance(model, k),
                          {"A1", "b", "c", "n"});
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, OverallRoundTrip,
    ::testing::Values(TOverallCase{"Suzhou2025", Overall(17.969, 18.415, 1.24, 0.785)},
                      TOverallCase{"ShortB", Overall(12.0, 3.2, 0.811, 0.62)},
                      TOverallCase{"SteepN", Overall(45.5, 35.0, 0.55, 1.05)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleRoundTrip, EveryPeriodGivesBackItsRowWithinTheRounding)
{
    // Shenzhen 2024 west's P = 2 row (A = 10533.525 L/(s·ha), b = 30.983,
    // n = 0.926), and rows for the other periods that drift from it.
    std::vector<TSingleFormula> known;
    for (const double P : kPeriods) {
        const double lg = std::log10(P / 2);
        known.push_back(Single(P, 10533.525 / kQPerIntensity * (1 + 0.7 * lg), 30.983 - 3 * lg, 0.926 - 0.03 * lg));
    }
    const TTable table = TableOf([&](double t, double P) {
        for (const TSingleFormula& s : known)
            if (s.P == P)
                return s.Intensity(t);
        return 0.0;
    });
    const std::vector<TSingleFormula> fitted = FitSingle(table);
    ASSERT_EQ(fitted.size(), known.size());
    for (std::size_t p = 0; p < known.size(); ++p) {
        SCOPED_TRACE("P = " + std::to_string(known[p].P));
        const auto form = [](const TSingleFormula& f) { return [f](double t, double) { return f.Intensity(t); }; };
        EXPECT_EQ(fitted[p].P, known[p].P);
        EXPECT_LE(SumOfSquares(table, {p}, form(fitted[p])), SumOfSquares(table, {p}, form(known[p])) * (1 + 1e-9));
        EXPECT_LE(LargestDifference(table, {p}, form(fitted[p])), 2 * kRounding);
        const TModel model = [&](const Eigen::VectorXd& x) {
            Eigen::VectorXd values(static_cast<Eigen::Index>(kDurations.size()));
            for (std::size_t d = 0; d < kDurations.size(); ++d)
                values[static_cast<Eigen::Index>(d)] = Single(known[p].P, x[0], x[1], x[2]).Intensity(kDurations[d]);
            return values;
        };
        const Eigen::Vector3d k(known[p].A, known[p].b, known[p].n);
        ExpectWithinAllowance(Eigen::Vector3d(fitted[p].A, fitted[p].b, fitted[p].n), k, RoundingAllowance(model, k),
                              {"A1", "b", "n"});
    }
}

TEST(BandedRoundTrip, TwoBandsGiveBackTheirTableWithinTheRounding)
{
    std::vector<TBandFormula> known;
    known.push_back(Band(1, 10, {15, 9, 0.3}, {12, 3, -0.5}, {0.70, 0.03, 0.6}));
    known.push_back(Band(10, 100, {12, 10, 2}, {14, 2, 1}, {0.72, 0.02, -4}));
    const TTable table = TableOf([&](double t, double P) { return BandedIntensity(known, t, P); });
    const std::vector<TBandRange> ranges{{1, 10}, {10, 100}};
    const std::vector<TBandFormula> fitted = FitBanded(table, ranges, FitSingle(table));
    ASSERT_EQ(fitted.size(), 2u);
    const std::vector<std::vector<std::size_t>> members{{0, 1, 2}, {3, 4, 5, 6, 7}};
    const auto form = [](const std::vector<TBandFormula>& f) {
        return [f](double t, double P) { return BandedIntensity(f, t, P); };
    };
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("band " + std::to_string(k + 1));
        EXPECT_EQ(fitted[k].P_min, known[k].P_min);
        EXPECT_EQ(fitted[k].P_max, known[k].P_max);
        EXPECT_LE(SumOfSquares(table, members[k], form(fitted)),
                  SumOfSquares(table, members[k], form(known)) * (1 + 1e-9));
        EXPECT_LE(LargestDifference(table, members[k], form(fitted)), 2 * kRounding);
    }
    // The band of three periods has as many coefficients as its three
    // single rows: its coefficients are as free as the rounding makes them
    // (the allowance shows how free). The band of five is held.
    const TBandFormula& band = known[1];
    const TModel model = [&](const Eigen::VectorXd& x) {
        TBandFormula b = band;
        b.A = {x[0], x[1], x[2]};
        b.b = {x[3], x[4], x[5]};
        b.n = {x[6], x[7], x[8]};
        Eigen::VectorXd values(static_cast<Eigen::Index>(5 * kDurations.size()));
        Eigen::Index i = 0;
        for (const std::size_t p : members[1])
            for (const double t : kDurations)
                values[i++] = b.Intensity(t, kPeriods[p]);
        return values;
    };
    Eigen::VectorXd k(9), f(9);
    const TBandFormula& got = fitted[1];
    k << band.A[0], band.A[1], band.A[2], band.b[0], band.b[1], band.b[2], band.n[0], band.n[1], band.n[2];
    f << got.A[0], got.A[1], got.A[2], got.b[0], got.b[1], got.b[2], got.n[0], got.n[1], got.n[2];
    ExpectWithinAllowance(f, k, RoundingAllowance(model, k), {"A.p1", "A.p2", "A.p3", "b.p1", "b.p2", "b.p3", "n.p1",
                                                              "n.p2", "n.p3"});
}

// The overall form is a band with A1 = a + (a·c/ln 10)·ln P, p3 = 0 and b,
// n constant: the least-squares band can fit no worse over its periods.
TEST(BandedFit, FitsEachBandAtLeastAsWellAsTheOverallForm)
{
    // Beijing's published overall form with a scatter of ±3 % it cannot
    // follow, as a frequency analysis leaves it.
    const TOverallFormula beijing = Overall(2001 / kQPerIntensity, 8, 0.811, 0.711);
    const TTable table = TableOf([&](double t, double P) {
        return beijing.Intensity(t, P) * (1 + 0.03 * std::sin(7.3 * P + 1.7 * t));
    });
    const TOverallFormula overall = FitOverall(table);
    const std::vector<TBandRange> ranges{{1, 10}, {10, 100}};
    const std::vector<TBandFormula> banded = FitBanded(table, ranges, FitSingle(table), &overall);
    const std::vector<std::vector<std::size_t>> members{{0, 1, 2}, {3, 4, 5, 6, 7}};
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_LE(SumOfSquares(table, members[k], [&](double t, double P) { return BandedIntensity(banded, t, P); }),
                  SumOfSquares(table, members[k], [&](double t, double P) { return overall.Intensity(t, P); }))
            << "band " << k + 1;
}

TEST(FitQuality, AFormulaThatLeavesItsSenseIsAFailureNamingIt)
{
    // Intensity that grows with the duration: n would be negative.
    TTable rising = TableOf([](double t, double P) { return 0.01 * t * (1 + std::log10(P)); });
    try {
        FitSingle(rising);
        FAIL() << "no failure";
    } catch (const TFitFailure& e) {
        EXPECT_NE(std::string(e.what()).find("single-return-period form at P = 2"), std::string::npos) << e.what();
    }
    // Intensity that falls as the return period grows: c < 0.
    TTable falling = TableOf([](double t, double P) { return 20 * (1 - 0.3 * std::log10(P)) / std::pow(t + 10, 0.7); });
    try {
        FitOverall(falling);
        FAIL() << "no failure";
    } catch (const TFitFailure& e) {
        EXPECT_NE(std::string(e.what()).find("overall form gives c = "), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace chicago::fit
