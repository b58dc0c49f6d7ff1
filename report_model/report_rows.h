// What the design report is made of: the storm's point values and its
// blocks, as the exports write them (scaled), each with its check against
// the formula, and the step of the blocks. The report itself, built from
// them, is report_model/design_report_model.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "export/export_rows.h"
#include "platform/errors.h"
#include "storm/generated_storm.h"
#include "storm/intensity_table.h"
#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

// The block the report's table and hyetograph are made of: the step of the
// exports where one is given, otherwise 5 minutes, or 1 minute where T is
// no multiple of 5. Empty where T is no whole number of minutes (no blocks
// at all).
std::optional<std::int64_t> ReportStep(const TExportSettings& settings, double T);

// A block table longer than this many blocks keeps its first and last
// page, with a line saying how many blocks lie between, unless allBlocks
// asks for every one.
inline constexpr std::size_t kReportListedBlocks = 1440;

// The most blocks a report lists with allBlocks (about 1 900 pages);
// a longer storm's table is cut as above.
inline constexpr std::size_t kReportMostBlocks = 100000;

// Which choice a report cannot be made with: its blocks (the storm's
// duration or the step), or listing every block.
enum class TReportSetting { Blocks, AllBlocks };

// A report that cannot be made; message() says why, without naming the
// setting (each front end names it its own way).
class EReportSetting : public EException {
public:
    EReportSetting(TReportSetting setting, TMessage problem) : EException(std::move(problem)), setting_(setting) {}
    TReportSetting setting() const noexcept { return setting_; }

private:
    TReportSetting setting_;
};

// The report's step (ReportStep) for a storm of T minutes, typed as tText,
// checked: EReportSetting where T allows no blocks, or where allBlocks asks
// for more blocks than a report lists (kReportMostBlocks).
std::int64_t CheckedReportStep(const TExportSettings& settings, double T, std::string_view tText, bool allBlocks);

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
    // The formula's q and i at the standard durations up to T
    // (BuildIntensityTable), made by Prepare.
    const std::vector<TIntensityRow>& IntensityTable() const { return intensityTable_; }

private:
    TExportRows ownPoints_, ownBlocks_;
    std::vector<TIntensityRow> intensityTable_;
    TExportRows* points_;
    TExportRows* blocks_;
};

}  // namespace chicago
