// The design report of a run (--report FILE.pdf), laid out on A4 pages by
// the picture module from the report's rows (export/report_rows.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/picture_module.h"
#include "export/report_rows.h"
#include "generate/storm_run.h"

namespace chicago {

// The report's step for a storm of T as typed (ReportStep), checked before
// anything is written: TUsageError where T allows no blocks, or where
// allBlocks asks for more blocks than a report lists. Where T is no number
// the run reports that itself, and any step is returned.
std::int64_t CheckReportSettings(const TExportSettings& settings, const std::string& tText,
                                 const std::string& decimalSeparator, bool allBlocks);

// The report of the storm as the bytes of its PDF file, drawn by the
// picture module: texts are A b c n P T r as typed, summary the summary
// sentence; allBlocks lists every block of a long storm. The version is
// this program's; context the sign-off (--report-info), the formula's source
// and the run's warnings. Raises what PrepareReportWriter raises, and
// EOutOfMemory.
std::string RenderReport(const TReportRows& report, const TGeneratedStorm& storm,
                         const TStormTexts& texts, std::string_view summary,
                         std::string_view decimalSeparator, bool allBlocks, const TReportContext& context);

// Loads the report writer of the picture module (as PreparePlotWriter).
void PrepareReportWriter();

// The picture module's report of the request, as the bytes of a PDF file.
std::string RenderReportPdf(const TDesignReport& report);

}  // namespace chicago
