// The command line of chicago-storm-fit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fit/bands.h"
#include "fit/formula_text.h"
#include "fit/frequency.h"
#include "fit/table.h"
#include "fit_cli/record_options.h"

namespace chicago::fit {

struct TFitOptions {
    std::string input;  // TABLE.csv, or the annual maxima
    std::optional<TFormulaUnit> unit;
    bool annualMaxima = false;
    TDistribution distribution = TDistribution::PearsonIII;
    std::vector<double> periods;      // of the table made from annual maxima
    std::vector<TBandRange> bands;    // empty: one band over the table's periods
    std::string out;                  // the formula file; empty: standard output
    std::string tableOut;             // the table made from annual maxima
    std::string report;               // the report page (PDF)
    std::string reportInfo;           // its sign-off, a TOML file (--report-info)
    TFormulaFileSource source;
    TRecordOptions records;  // --records FILE and its options
    bool help = false, version = false;
};

// TUsageError for an unknown option, an option without its value, a value
// that breaks its option's rule, or a missing or extra TABLE.
TFitOptions ParseFitOptions(const std::vector<std::string>& arguments);

std::string FitUsageText();

}  // namespace chicago::fit
