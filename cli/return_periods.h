// One storm for each of several return periods, each into its own folder.
#pragma once

#include <string>
#include <vector>

#include "cli/run_storm.h"

namespace chicago {

// The return periods of a --return-periods list, as typed: separated by
// ",", or by ";" where "," is the decimal separator.
std::vector<std::string> SplitPeriods(const std::string& list, const std::string& decimalSeparator);

// Reads every period's parameters first, so that a bad period is reported
// before anything is written; then runs each period into DIR/P<period>.
void RunReturnPeriods(const TOptions& options, const std::string& decimalSeparator, TStormRun& run);

}  // namespace chicago
