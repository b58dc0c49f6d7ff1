// The report page's renderer of this build: null without Qt.
#pragma once

#include "fit_cli/fit_run.h"

namespace chicago::fit {

TReportRenderer ReportRenderer();

}  // namespace chicago::fit
