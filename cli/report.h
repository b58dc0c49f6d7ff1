// The design report of a run (--report FILE.pdf), laid out on A4 pages by
// the picture module from the report BuildDesignReport makes
// (report_model/design_report_model.h).
#pragma once

#include <cstdint>
#include <string>

#include "report/picture_module.h"
#include "report_model/design_report_model.h"
#include "report_model/report_rows.h"
#include "storm/parameters.h"

namespace chicago {

// The report's step for a storm of duration T as read (ReportStep),
// checked before anything is written: TUsageError where T allows no
// blocks, or where allBlocks asks for more blocks than a report lists.
// Where T's text is no number the run reports that itself, and any step
// is returned; a T beyond the range of numbers raises its failure here.
std::int64_t CheckReportSettings(const TExportSettings& settings, const TTypedNumber& T, bool allBlocks);

// Loads the report writer of the picture module (as PreparePlotWriter).
void PrepareReportWriter();

// The picture module's report of the request, as the bytes of a PDF file.
std::string RenderReportPdf(const TDesignReport& report);

}  // namespace chicago
