// --formula FILE and --form: the A b c n of every storm of the run taken
// from a formula file; --table: the design table as the formula reports
// print it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formula/design_table.h"
#include "formula/formula.h"
#include "storm/parameters.h"

namespace chicago {

struct TOptions;

// Reads the --formula file and chooses the form (--form, or the file's
// only one); TUsageError naming the file, the table and the key.
TFormulaChoice LoadFormulaOption(const std::string& path, const std::string& formName);

// A b c n P T r of the storm of return period pText, with T and r the
// run's: the typed coefficients, or those the formula file gives for P,
// each in the fewest digits that read back as it (with the regional
// separator), so that the storm is the one typed as those numbers. An
// empty pText gives the run's T and r alone.
// EConvertError for a P that is no number; TUsageError for a P the file
// does not hold, listing what it covers.
TStormTexts StormTextsFor(const TOptions& options, const std::string& pText, const std::string& decimalSeparator);

// The formula the storm of return period pText takes from the --formula
// file (its source and form, for the report); none without --formula.
std::optional<TResolvedFormula> ResolvedFormulaFor(const TOptions& options, const std::string& pText,
                                                   const std::string& decimalSeparator);

// The return periods of the design table: --table-periods, or the run's P.
std::vector<std::string> TablePeriods(const TOptions& options, const std::string& runP,
                                      const std::string& decimalSeparator);

// Checks the --table-periods of the run before anything is written:
// TUsageError for a period that is no number, or that the formula file does
// not hold.
void CheckTablePeriods(const TOptions& options, const std::string& runP, const std::string& decimalSeparator);

// The table's columns for the run whose return period is runP, every
// period's storm read as the run's is. Raises what reading and computing
// them raises; the run's own P first.
std::vector<TDesignTableColumn> DesignTableColumns(const TOptions& options, const std::string& runP,
                                                   const std::string& decimalSeparator);

}  // namespace chicago
