// The design report (设计计算书) of a storm: its formula with the
// coefficients put in, its parameters and results, the hyetograph, the
// check against the formula and the table of its blocks, on A4 pages as a
// vector PDF with its fonts embedded. What the engineer files and the
// checker signs.
//
// The renderer only lays out what it is given (TDesignReport,
// report_model/design_report_model.h): the front end computes the storm, its blocks and
// its checks once and hands them in as they are exported, so that the
// report and the exports say the same. The command line, which links no
// Qt, reaches it through the picture module.
#pragma once

#include <cstdint>
#include <string>

#include "report_model/design_report_model.h"

namespace chicago {

// The report as the bytes of a PDF file, the same for the same report but
// for the creation date `creationTime` (seconds since 1970, UTC; see
// ReportCreationTime in report/report_document.h). Raises std::bad_alloc
// when memory runs out.
std::string DesignReportPdf(const TDesignReport& report, std::int64_t creationTime);

}  // namespace chicago
