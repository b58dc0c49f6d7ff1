// The storm as the exports write it: the point values of the data file, or
// blocks of whole minutes, scaled when asked, with its check against the
// formula.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/storm_pattern.h"
#include "export/storm_time.h"
#include "storm/generated_storm.h"
#include "storm/idf_table.h"
#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

// What the export options ask of the storm.
struct TExportSettings {
    std::int64_t step = 0;             // minutes a block; 0: the point value of every minute
    double scale = 1;                  // F: every exported intensity and depth times F
    std::optional<TStormTime> start;   // the clock time of minute 0
    // The blocks' pattern; any but Chicago always has a step.
    TStormPattern pattern = TStormPattern::Chicago;
    std::shared_ptr<const TStormTemplate> stormTemplate = nullptr;  // the same-frequency storm's template
};

// The rows every export writes, one a minute (point values) or one a block;
// it holds them, the writers (export/csv_writer.h, swmm_writer.h, idf_table_writer.h) write them.
class TExportRows {
public:
    explicit TExportRows(TExportSettings settings) : settings_(std::move(settings)) {}

    // Computes, before the data files are created, what the exports need
    // beyond the storm itself: the blocks, the scaled values. Raises the
    // first fault of the steps (the block storm's, the scaling's overflow).
    void Prepare(const TStormParameters& params, const TRainSeries& series);

    // The check against the formula of the values Prepare left; raises its
    // first fault (a storm of no rain makes its ratios 0/0).
    void PrepareIdfTable(const TStormParameters& params, const TRainSeries& series);

    // Takes the storm the generation returned; the rows of an unscaled
    // point series are the storm's own values.
    void Finish(const TGeneratedStorm& storm);

    const TExportSettings& settings() const { return settings_; }
    bool Blocks() const { return settings_.step > 0; }
    // Minutes a row stands for: the step, or 1.
    std::int64_t RowMinutes() const { return Blocks() ? settings_.step : 1; }

    std::size_t size() const { return intensity_.size(); }
    std::int64_t StartMinute(std::size_t k) const { return static_cast<std::int64_t>(k) * RowMinutes(); }
    std::span<const double> Intensity() const { return intensity_; }  // mm/min: the point value, or the block's mean
    std::span<const double> Depth() const { return depth_; }          // mm fallen in the row (blocks only)
    // mm after the row; none for the storm's own point values, whose
    // running depths the CSV adds up as it writes them.
    std::span<const double> Cumulative() const { return cumulative_; }
    double Total() const { return total_; }                           // mm, the whole storm
    const std::vector<TIdfRow>& IdfTable() const { return idf_; }

private:
    TExportSettings settings_;
    std::vector<double> ownIntensity_, ownDepth_, ownCumulative_;
    std::span<const double> intensity_, depth_, cumulative_;
    double total_ = 0;
    std::vector<TIdfRow> idf_;
};

}  // namespace chicago
