// One storm for each of several return periods, each into its own folder.
#pragma once

#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/run_storm.h"

namespace chicago {

// The return periods of a --return-periods list, as typed: separated by
// ",", or by ";" where "," is the decimal separator.
std::vector<std::string> SplitPeriods(const std::string& list, const std::string& decimalSeparator);

struct TReturnPeriod {
    std::string text;    // as typed: the P of the storm and its summary
    std::string folder;  // DIR/P<value>; empty for a text that is no number
};

// The name of a period's folder: "P" and the value as read, in the fewest
// digits that read back as it, with the regional separator ("2 " and "2."
// are P2, "2.50" is P2.5); the same on every system.
std::string PeriodFolderName(double period, const std::string& decimalSeparator);

// The seven parameter texts of a single run (A b c n P T r).
TStormTexts StormTexts(const TOptions& options);

// The seven parameter texts of one period's storm: the six texts of
// --return-periods (A b c n T r) with the period as P.
TStormTexts PeriodTexts(const TOptions& options, const std::string& period);

// The periods of the list with their folders. TUsageError when two of
// them are the same number, and so the same folder.
std::vector<TReturnPeriod> PlanReturnPeriods(const TOptions& options, const std::string& decimalSeparator);

// Reports the first period whose parameters could not be read, before
// anything is written; then makes each period's folder where missing (a
// failure names the folder) and runs its storm there.
void RunReturnPeriods(std::deque<TPlannedStorm>& plans, TStormRun& run, std::ostream& err);

}  // namespace chicago
