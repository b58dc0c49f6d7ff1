// What the design report shows beyond the data files: the storm's point
// values and its blocks, as the exports write them (scaled), each with its
// check against the formula. The command line hands them to the picture
// module, the result window to the report's renderer (chart/design_report.h).
#pragma once

#include <cstdint>
#include <optional>

#include "export/export_rows.h"
#include "generate/commands.h"
#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

// The block the report's table and hyetograph are made of: the step of the
// exports where one is given, otherwise 5 minutes, or 1 minute where T is
// no multiple of 5. Empty where T is no whole number of minutes (no blocks
// at all).
std::optional<std::int64_t> ReportStep(const TExportSettings& settings, double T);

class TReportRows {
public:
    // settings as for the exports; step, the report's (ReportStep).
    TReportRows(const TExportSettings& settings, std::int64_t step);
    TReportRows(const TReportRows&) = delete;
    TReportRows& operator=(const TReportRows&) = delete;

    // Before the data files: the blocks, the scaled values and both checks;
    // each block in mm/h must stay in range, as in the CSV. `shared`, the
    // run's own export rows where it has them, is used for what it holds
    // (the point values, or blocks of the report's step) and given its check
    // where it lacks one. Raises the first fault.
    void Prepare(const TStormParameters& params, const TRainSeries& series, TExportRows* shared = nullptr);

    // Takes the storm the generation returned.
    void Finish(const TGeneratedStorm& storm);

    const TExportRows& Points() const { return *points_; }
    const TExportRows& Blocks() const { return *blocks_; }

private:
    TExportRows ownPoints_, ownBlocks_;
    TExportRows* points_;
    TExportRows* blocks_;
};

}  // namespace chicago
