// From annual maxima to a table of intensities: each duration's series of
// annual-maximum depths gets a distribution fitted by the method of moments
// (mean, standard deviation with n − 1, and for Pearson type III the
// sample skewness with its small-sample correction), whose quantile at the
// non-exceedance probability 1 − 1/T is the depth of return period T.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/table.h"

namespace chicago::fit {

enum class TDistribution { PearsonIII, Gumbel, Exponential };

std::optional<TDistribution> ParseDistribution(std::string_view name);  // pearson3, gumbel, exponential
const char* DistributionName(TDistribution distribution);

struct TAnnualMaxima {
    std::vector<long long> years;                   // increasing
    std::vector<double> durations;                  // minutes, increasing
    std::vector<std::vector<double>> depth;         // [duration][year], mm
};

inline constexpr std::size_t kFewestYears = 10;      // fewer: a usage error
inline constexpr std::size_t kRecommendedYears = 20;  // fewer: a warning

// Reads year,d5,d10,... one row per year. Every depth a positive number,
// years whole and increasing, durations increasing, at least 10 years and
// 4 durations; else a TUsageError naming `name`, the row and the column.
TAnnualMaxima ParseAnnualMaxima(std::string_view text, const std::string& name);

// The sample moments of one series.
struct TMoments {
    double mean = 0;
    double deviation = 0;  // with n − 1
    double skewness = 0;   // n·Σ(x − mean)³ / ((n − 1)(n − 2)·deviation³)
};
TMoments Moments(const std::vector<double>& sample);

// A distribution fitted to one series by its moments.
class TFittedDistribution {
public:
    TFittedDistribution(TDistribution distribution, const TMoments& moments);
    // The value not exceeded with probability F (0 < F < 1).
    double Quantile(double F) const;
    // The value of return period T years: F = 1 − 1/T.
    double ForReturnPeriod(double T) const { return Quantile(1 - 1 / T); }

private:
    TDistribution distribution_;
    TMoments moments_;
};

// The empirical exceedance frequency of the m-th largest of n annual
// maxima, m/(n + 1), as the guideline gives it (its return period is
// (n + 1)/m years).
inline double EmpiricalFrequency(std::size_t m, std::size_t n)
{
    return static_cast<double>(m) / static_cast<double>(n + 1);
}

// Return periods as --periods gives them: increasing, each above 1 year.
std::vector<double> ParsePeriods(std::string_view text);
inline const char* kDefaultPeriods = "2,3,5,10,20,30,50,100";

// The table: at each period T and duration t the intensity x_T/t.
TTable TableFromMaxima(const TAnnualMaxima& maxima, TDistribution distribution, const std::vector<double>& periods);

// One line a duration: its moments and how far the empirical points lie
// from the fitted curve (root-mean-square of the sorted depths against the
// quantiles at their empirical frequencies).
std::string FrequencyText(const TAnnualMaxima& maxima, TDistribution distribution);

}  // namespace chicago::fit
