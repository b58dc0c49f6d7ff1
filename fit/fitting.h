// The three forms fitted to a table by least squares on the intensities:
// for a fixed b (and c) the form is linear in its logarithms, so b (and c)
// are searched on a grid with the other coefficients from a straight-line
// fit, and the best point is refined by Levenberg–Marquardt (Eigen's) on
// the sum of the squared differences of intensity. Every form is formula/'s,
// in mm/min (A being A1 = A/167 of q), the banded form's log ln.
#pragma once

#include <vector>

#include "fit/bands.h"
#include "fit/table.h"
#include "formula/forms.h"

namespace chicago::fit {

// The single-return-period form at every period of the table. TFitFailure
// when a fit does not converge or gives a ≤ 0, b ≤ 0 or n ≤ 0.
std::vector<TSingleFormula> FitSingle(const TTable& table);

// One period's form, to the intensities at the durations given.
TSingleFormula FitSingleAt(const std::vector<double>& durations, const std::vector<double>& intensity, double P);

// The overall form. TFitFailure when it does not converge or gives a ≤ 0,
// b ≤ 0, n ≤ 0 or c < 0.
TOverallFormula FitOverall(const TTable& table);

// The banded form, over the bands given (their periods checked by
// PeriodsOfBands), started from the single forms of the table's periods
// and, where given, from the overall form (which is a band with p3 = 0).
// TFitFailure when a band does not converge, or a, b or n is not positive
// somewhere in a band.
std::vector<TBandFormula> FitBanded(const TTable& table, const std::vector<TBandRange>& bands,
                                    const std::vector<TSingleFormula>& single,
                                    const TOverallFormula* overall = nullptr);

struct TFittedForms {
    std::vector<TSingleFormula> single;
    TOverallFormula overall;
    std::vector<TBandFormula> banded;  // sorted by P_min
};

// All three; bands empty: one band over the table's periods.
TFittedForms FitAll(const TTable& table, std::vector<TBandRange> bands);

}  // namespace chicago::fit
