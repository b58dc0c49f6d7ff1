// The design report's results (report/design_report.h), sections 4 to 7:
// the design depth and the storm's figures, the formula's table of q and
// i, the hyetograph, the check against the formula and the table of the
// blocks.
#pragma once

#include "report/design_report_parts.h"
#include "report/report_document.h"

namespace chicago {

// Adds the four sections of parts' report to doc.
void AddResultSections(TReportDocument& doc, const TDesignReportParts& parts);

}  // namespace chicago
