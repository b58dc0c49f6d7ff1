// --formula FILE and --form: the A b c n of every storm of the run taken
// from a formula file; --table: the design table as the formula reports
// print it.
#pragma once

#include <string>
#include <vector>

#include "formula/design_table.h"
#include "formula/formula.h"
#include "generate/storm_run.h"
#include "storm/parameters.h"

namespace chicago {

struct TOptions;

// Reads the --formula file and chooses the form (--form, or the file's
// only one); TUsageError naming the file, the table and the key.
TFormulaChoice LoadFormulaOption(const std::string& path, const std::string& formName);

// The storm of return period P of the request (StormOf), a formula file's
// TFormulaError as the TUsageError naming --formula.
TRequestedStorm CommandLineStorm(const TStormRequest& request, const TTypedNumber& P,
                                 const std::string& decimalSeparator);

// Checks the --table-periods of the run before anything is written:
// TUsageError for a period that is no number, or that the formula file does
// not hold.
void CheckTablePeriods(const TOptions& options, const TStormRequest& request, const std::string& decimalSeparator);

}  // namespace chicago
