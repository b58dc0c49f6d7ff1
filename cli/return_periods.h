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
    TTypedNumber period;  // the P of the storm; its text that of its summary
    std::string folder;   // DIR/P<value>; empty for a text that is no number
};

// The name of a period's folder: "P" and the value as read, in the fewest
// digits that read back as it, with the regional separator ("2 " and "2."
// are P2, "2.50" is P2.5); the same on every system.
std::string PeriodFolderName(double period, const std::string& decimalSeparator);

// What the command line gives for its storms, for ReadStormRequest: the
// parameter texts, the --formula file's choice, the --return-periods and
// the --table-periods split.
TStormInput StormInputOf(const TOptions& options, const std::string& decimalSeparator);

// The periods of the list with their folders. TUsageError when two of
// them are the same number, and so the same folder.
std::vector<TReturnPeriod> PlanReturnPeriods(const std::string& directory, const std::vector<TTypedNumber>& periods,
                                             const std::string& decimalSeparator);

// Reports the first period whose parameters could not be read, before
// anything is written; then makes each period's folder where missing (a
// failure names the folder) and runs its storm there.
void RunReturnPeriods(std::deque<TPlannedStorm>& plans, TStormRun& run, TCommandLineRun& frontEnd);

}  // namespace chicago
