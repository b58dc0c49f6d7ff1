#include "export/export_rows.h"

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/block_storm.h"
#include "storm/running_depth.h"
#include "storm/scale.h"

namespace chicago {

void TExportRows::Prepare(const TStormParameters& params, const TRainSeries& series)
{
    const bool scaled = settings_.scale != 1;
    if (Blocks()) {
        // Each block holds exactly the rain the formula puts into it (the
        // Chicago storm's, or the pattern's); its mean intensity is that
        // depth spread over the block.
        ownDepth_ = BuildPatternBlocks(settings_.pattern, settings_.stormTemplate.get(), params, settings_.step);
        ScaleValues(ownDepth_, settings_.scale);
        ownIntensity_.resize(ownDepth_.size());
        const auto step = static_cast<Extended>(settings_.step);
        for (std::size_t k = 0; k < ownDepth_.size(); ++k)
            ownIntensity_[k] = ext::StoreDouble(ext::Div(ownDepth_[k], step));
        ownCumulative_ = RunningDepths(ownDepth_);
    } else if (scaled) {
        ownIntensity_.assign(series.begin(), series.end());
        ScaleValues(ownIntensity_, settings_.scale);
        ownCumulative_ = RunningDepths(ownIntensity_);
    }
    if (Blocks() || scaled) {
        intensity_ = ownIntensity_;
        depth_ = ownDepth_;
        cumulative_ = ownCumulative_;
        total_ = ownCumulative_.empty() ? 0.0 : ownCumulative_.back();
    }
}

void TExportRows::PrepareIdfTable(const TStormParameters& params, const TRainSeries& series)
{
    // The table weighs what the exports hold: a point value counts as one
    // minute's rain, a block as its depth.
    const bool own = Blocks() || settings_.scale != 1;
    const std::span<const double> values = Blocks() ? std::span<const double>(ownDepth_)
                                           : own    ? std::span<const double>(ownIntensity_)
                                                    : std::span<const double>(series);
    const std::vector<std::int64_t> windows =
        Blocks() ? PatternDurations(settings_.pattern, params.DurationMinutes) : std::vector<std::int64_t>();
    idf_ = BuildIdfTable(params, values, RowMinutes(), settings_.scale, windows);
}

void TExportRows::Finish(const TGeneratedStorm& storm)
{
    if (Blocks() || settings_.scale != 1)
        return;
    intensity_ = storm.series;
    total_ = storm.total;
}

}  // namespace chicago
