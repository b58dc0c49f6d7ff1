// chicago-storm-fit from its arguments to its exit status: reads the table
// (or the annual maxima), fits, checks and writes. Every file it writes is
// checked before the first is written, and written whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "report_model/report_info.h"
#include "fit/fitting.h"
#include "fit/record_analysis.h"
#include "fit/formula_text.h"
#include "fit/precision.h"
#include "fit/table.h"

namespace chicago::fit {

// What the report page shows.
struct TFitReportInput {
    const TTable* table = nullptr;
    const TFittedForms* forms = nullptr;
    const TFormsPrecision* precision = nullptr;
    TFormulaFileSource source;
    std::string tableName;  // the file the table came from
    std::string unit;       // its unit, or "annual maxima, pearson3"
    TReportInfo signOff;    // the page's sign-off (--report-info)
    const TRecordAnalysis* records = nullptr;  // with --records: the record's pages
    std::string station;                       // --station
};

// Makes the report page's PDF; throws std::exception on failure. Null in a
// build without Qt, where --report is a usage error.
using TReportRenderer = std::string (*)(const TFitReportInput& input);

// 0 fitted and written, 1 no fit or a file that could not be written, 2
// usage error. `out` and `err` receive what goes to standard output and
// standard error.
int RunFit(const std::vector<std::string>& arguments, std::string& out, std::string& err,
           TReportRenderer renderer);

}  // namespace chicago::fit
