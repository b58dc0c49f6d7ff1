// The fit report's pages of a rain record: the gauge and its years with
// their missing shares, the largest samples of each duration, a frequency
// chart a duration (points, curve and band), the table of intensities with
// the bootstrap's band, and the peak ratio's table.
#pragma once

#include <string>

#include "fit/record_analysis.h"
#include "report/report_document.h"

namespace chicago {

void AddRecordPages(TReportDocument& doc, const fit::TRecordAnalysis& analysis, const std::string& station);

}  // namespace chicago
