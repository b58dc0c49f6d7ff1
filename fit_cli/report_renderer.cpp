// The report page through Qt, on the offscreen platform: no display needed.
#include "fit_cli/report_renderer.h"

#include <cstdio>
#include <stdexcept>

#include "report/fit_report.h"
#include "report/offscreen_application.h"
#include "report/report_document.h"

namespace chicago::fit {

namespace {

std::string Render(const TFitReportInput& input)
{
    EnsureOffscreenApplication("chicago-storm-fit", TOffscreenKind::Gui);
    TFitReport report;
    report.table = input.table;
    report.forms = input.forms;
    report.precision = input.precision;
    std::string source = input.source.city;
    for (const std::string* part : {&input.source.zone, &input.source.authority})
        if (!part->empty())
            source += (source.empty() ? "" : " ") + *part;
    report.source = source;
    report.tableName = input.tableName;
    report.unit = input.unit;
    report.version = CHICAGO_VERSION;
    report.signOff = input.signOff;
    report.records = input.records;
    report.station = input.station;
    return FitReportPdf(report, ReportCreationTime());
}

}  // namespace

TReportRenderer ReportRenderer() { return &Render; }

}  // namespace chicago::fit
