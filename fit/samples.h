// From a rain record to the samples of each duration: the years used, the
// annual maxima, the annual-multiple series (年多个样法) and the peak ratio
// of the largest windows.
//
// A window of duration t is k = t/step consecutive intervals; windows slide
// one interval at a time over the whole record, across midnights and days,
// and a missing interval counts as no rain. A window belongs to the
// calendar year of its start, in the clock the times are read in shifted by
// the UTC offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/records.h"

namespace chicago::fit {

// The months of a season, both ends counted: 5..10 is May to October.
struct TSeason {
    int first = 1, last = 12;
};

struct TYearRules {
    int utcOffsetMinutes = 0;          // added to the record's times for the calendar
    double maxMissing = 0.10;          // a year missing more (share of its intervals) is left out
    std::optional<TSeason> season;     // the share counted within these months only
};

// One calendar year of the record.
struct TYear {
    int year = 0;
    std::size_t first = 0, end = 0;    // its intervals in the record, [first, end)
    std::size_t counted = 0;           // intervals the share counts (the year's, or its season's)
    std::size_t missing = 0;           // of those, missing or outside the record
    double missingShare = 0;
    bool used = false;
};

// The years the record touches, each with its missing share and whether it
// is used.
std::vector<TYear> RecordYears(const TRecord& record, const TYearRules& rules);

// One sample: a window of one duration.
struct TSample {
    int year = 0;
    std::size_t start = 0;  // its first interval
    double depth = 0;       // mm
};

// Running sums of a record: window [i, i + k) holds sum[i + k] − sum[i] mm,
// a missing interval counted as 0.
std::vector<double> RunningSums(const TRecord& record);

// The largest window of k intervals starting within each used year (the
// first of equal ones), the years in order.
std::vector<TSample> AnnualMaxima(const std::vector<double>& sums, const std::vector<TYear>& years, std::size_t k);

// A storm: wet intervals [first, end), split from the next by a dry spell
// (missing counted dry) of at least the storm gap.
struct TStorm {
    std::size_t first = 0, end = 0;
    int year = 0;  // of its first interval
};

std::vector<TStorm> SplitStorms(const TRecord& record, const std::vector<TYear>& years, int gapMinutes);

struct TMultipleRules {
    int perYear = 8;     // the largest of each year's storms kept
    int perYearKept = 4; // the series keeps perYearKept·N samples of the N years used
};

// The annual-multiple series of one duration: each storm of a used year
// gives its largest window of k intervals (its whole depth when it is
// shorter); the largest perYear of each year are pooled and the largest
// perYearKept·N kept, largest first (equal depths in order of time).
std::vector<TSample> AnnualMultiple(const std::vector<double>& sums, const std::vector<TStorm>& storms,
                                    const std::vector<TYear>& years, std::size_t k, const TMultipleRules& rules);

// The empirical return periods, in years, of the m-th largest (m = 1 ... n):
// of n annual maxima (n + 1)/m; of n annual-multiple samples over N years,
// with M = n/N samples a year, (n + 1)/(m·M) (the 2014 national guideline
// for compiling storm-intensity formulas).
double AnnualMaximumPeriod(std::size_t m, std::size_t n);
double AnnualMultiplePeriod(std::size_t m, std::size_t n, std::size_t years);

// Langbein's relation between the return period T_E of an annual-multiple
// (partial-duration) series and T_M of annual maxima, as GB 50014's
// commentary gives it: T_M = 1/(1 − exp(−1/T_E)), T_E = 1/ln(T_M/(T_M − 1)).
double AnnualMaximumFromMultiple(double TE);
double MultipleFromAnnualMaximum(double TM);

// The peak ratio of one duration's annual-maximum windows: r_t of a window
// is the time from its start to the middle of its largest interval (the
// first of equal ones), over t.
struct TPeakRatio {
    double duration = 0;      // minutes
    std::size_t years = 0;
    double mean = 0;
    double deviation = 0;     // with n − 1
};
TPeakRatio PeakRatio(const TRecord& record, const std::vector<TSample>& maxima, std::size_t k);

// r = Σ t·r_t / Σ t.
double WeightedPeakRatio(const std::vector<TPeakRatio>& ratios);

}  // namespace chicago::fit
