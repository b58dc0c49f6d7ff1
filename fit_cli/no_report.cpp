// Built without Qt: no report pages.
#include "fit_cli/report_renderer.h"

namespace chicago::fit {

TReportRenderer ReportRenderer() { return nullptr; }

}  // namespace chicago::fit
