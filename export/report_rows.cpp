#include "export/report_rows.h"

#include "export/writers.h"
#include "storm/block_storm.h"

namespace chicago {

namespace {

constexpr std::int64_t kReportDefaultStep = 5;

TExportSettings WithStep(TExportSettings settings, std::int64_t step)
{
    settings.step = step;
    return settings;
}

}  // namespace

std::optional<std::int64_t> ReportStep(const TExportSettings& settings, double T)
{
    if (settings.step > 0)
        return settings.step;
    for (const std::int64_t step : {kReportDefaultStep, std::int64_t{1}})
        if (BlockStepProblem(T, static_cast<double>(step)).empty())
            return step;
    return std::nullopt;
}

TReportRows::TReportRows(const TExportSettings& settings, std::int64_t step)
    : ownPoints_(WithStep(settings, 0)), ownBlocks_(WithStep(settings, step)), points_(&ownPoints_),
      blocks_(&ownBlocks_)
{
}

void TReportRows::Prepare(const TStormParameters& params, const TRainSeries& series, TExportRows* shared)
{
    if (shared != nullptr) {
        if (!shared->Blocks())
            points_ = shared;
        else if (shared->settings().step == ownBlocks_.settings().step)
            blocks_ = shared;
    }
    for (TExportRows* rows : {points_, blocks_}) {
        if (rows != shared)
            rows->Prepare(params, series);
        if (rows->IdfTable().empty())
            rows->PrepareIdfTable(params, series);
    }
    for (const double v : blocks_->Intensity())
        IntensityPerHour(v);
}

void TReportRows::Finish(const TGeneratedStorm& storm)
{
    points_->Finish(storm);
    blocks_->Finish(storm);
}

}  // namespace chicago
