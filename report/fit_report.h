// The fit report (暴雨强度公式拟合报告): the three forms fitted to a table
// with their coefficients, the table of their errors against the 2014
// guideline's limits, and the chart of the table's points against the
// fitted curves, on A4 pages of the design report's machinery and face.
#pragma once

#include <cstdint>
#include <string>

#include "report_model/report_info.h"
#include "fit/fitting.h"
#include "fit/record_analysis.h"
#include "fit/precision.h"
#include "fit/table.h"

namespace chicago {

struct TFitReport {
    const fit::TTable* table = nullptr;
    const fit::TFittedForms* forms = nullptr;
    const fit::TFormsPrecision* precision = nullptr;
    std::string source;     // who published the table, one line (may be empty)
    std::string tableName;  // the file it came from
    std::string unit;       // its unit, or how it was made from annual maxima
    std::string version;    // the program's
    TReportInfo signOff;    // project, organisation, 编制/校核/审核, number, date
    // Where the table was made from a rain record: its pages (the record,
    // the samples, the frequency charts, the intensities and r).
    const fit::TRecordAnalysis* records = nullptr;
    std::string station;  // the gauge (--station)
};

// The PDF's bytes, the same for the same report but for the creation date
// (seconds since 1970, UTC).
std::string FitReportPdf(const TFitReport& report, std::int64_t creationTime);

}  // namespace chicago
