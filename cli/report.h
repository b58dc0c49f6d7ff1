// The design report of a run (--report FILE.pdf): the storm's point values
// and its blocks, each with its check against the formula, laid out on A4
// pages by the picture module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/export_storm.h"
#include "cli/plot_module.h"
#include "generate/commands.h"

namespace chicago {

// The block the report's table and hyetograph are made of: the --step
// where given, otherwise 5 minutes, or 1 minute where T is no multiple of
// 5. Empty where T is no whole number of minutes (no blocks at all).
std::optional<std::int64_t> ReportStep(const TExportSettings& settings, double T);

// The report's step for a storm of T as typed (ReportStep), checked before
// anything is written: TUsageError where T allows no blocks, or where
// allBlocks asks for more blocks than a report lists. Where T is no number
// the run reports that itself, and any step is returned.
std::int64_t CheckReportSettings(const TExportSettings& settings, const std::string& tText,
                                 const std::string& decimalSeparator, bool allBlocks);

// What the report needs beyond the data files: the point values and the
// blocks, as the exports write them (scaled), and the check of each.
class TReportStorm {
public:
    TReportStorm(const TExportSettings& settings, std::int64_t step);
    TReportStorm(const TReportStorm&) = delete;
    TReportStorm& operator=(const TReportStorm&) = delete;

    // Before the data files: the blocks, the scaled values and the checks.
    // `shared`, the run's own export rows where it has them, is used for
    // what it holds (the point values, or blocks of the report's step) and
    // given its check where it lacks one. Raises the first fault.
    void Prepare(const TStormParameters& params, const TRainSeries& series, TExportStorm* shared = nullptr);

    // Takes the storm the generation returned.
    void Finish(const TGeneratedStorm& storm);

    const TExportStorm& Points() const { return *points_; }
    const TExportStorm& Blocks() const { return *blocks_; }

private:
    TExportStorm ownPoints_, ownBlocks_;
    TExportStorm* points_;
    TExportStorm* blocks_;
};

// The report of the storm as the bytes of its PDF file, drawn by the
// picture module: texts are A b c n P T r as typed, summary the summary
// sentence; allBlocks lists every block of a long storm. The version is
// this program's. Raises what PrepareReportWriter raises, and EOutOfMemory.
std::string RenderReport(const TReportStorm& report, const TGeneratedStorm& storm,
                         const std::array<std::string, 7>& texts, std::string_view summary,
                         std::string_view decimalSeparator, bool allBlocks);

// Loads the report writer of the picture module (as PreparePlotWriter).
void PrepareReportWriter();

// The picture module's report of the request, as the bytes of a PDF file.
std::string RenderReportPdf(const ChicagoReportRequest& request);

}  // namespace chicago
