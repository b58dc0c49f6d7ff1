// The design-storm table as the cities' formula reports print it.
//
// The reports' Chicago tables, made by the meteorological services' own
// rain-pattern software, follow a rule of their own, not raindata.txt's:
//   - the point intensity at whole minutes k = 1..T (no minute 0);
//   - the peak at t_p = r·T exactly, not rounded to a minute, so minute k
//     lies (t_p − k)/r (before the peak) or (k − t_p)/(1 − r) (after it)
//     minutes off the peak on the scaled time;
//   - mm/min with 3 decimals, and a total that is the sum of the printed
//     values, so that each column adds up to its total.
// raindata.txt puts the peak on minute round(r·T) and starts at minute 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storm/parameters.h"

namespace chicago {

// One column of the table: a return period's storm.
struct TDesignTableColumn {
    std::string heading;  // "P2", "P2.5": P and the period in the fewest digits that read back
    std::vector<std::int64_t> thousandths;  // minute k at k - 1, in 0.001 mm/min
    std::int64_t total = 0;                 // their sum
};

// "P" and P in the fewest digits that read back as it, "." for decimals.
std::string DesignTableHeading(double P);

// The intensity in mm/min of minute k (may be fractional) of the storm by
// the reports' rule, every step in extended precision as the series takes it.
double ReportIntensity(const TStormParameters& storm, double k);

// The column of one storm: minutes 1..DurationMinutes, rounded to 0.001
// mm/min (the nearest, a value exactly between two going away from zero).
// Raises the first arithmetic fault of the formula.
TDesignTableColumn BuildDesignTableColumn(const TStormParameters& storm);

// The lines of the CSV: "minute,P2,P5", then "k,v2,v5" for every minute of
// the longest column (a shorter column's later cells empty), then
// "total,t2,t5"; values with 3 decimals and ".".
std::vector<std::string> DesignTableLines(const std::vector<TDesignTableColumn>& columns);

// "0.123", "-1.000", "12.345" from thousandths.
std::string ThousandthsText(std::int64_t thousandths);

}  // namespace chicago
