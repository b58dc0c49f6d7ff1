#include "report_model/report_rows.h"

#include <algorithm>

#include "export/export_numbers.h"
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

// Why a storm of duration T has no report (where ReportStep finds no step),
// naming T as typed.
static TMessage ReportDurationProblem(double T, std::string_view tText)
{
    if (!(T >= 1))
        return {"T must be at least 1 minute for a report, not T = %1", {std::string(tText)}};
    return {"the duration T = %1 is no whole number of minutes, which the report's blocks need", {std::string(tText)}};
}

std::int64_t CheckedReportStep(const TExportSettings& settings, double T, std::string_view tText, bool allBlocks)
{
    const std::optional<std::int64_t> step = ReportStep(settings, T);
    if (!step)
        throw EReportSetting(TReportSetting::Blocks, ReportDurationProblem(T, tText));
    if (allBlocks && T / static_cast<double>(*step) > static_cast<double>(kReportMostBlocks))
        throw EReportSetting(TReportSetting::AllBlocks,
                             {"a report lists at most %1 blocks, and this storm has %2",
                              {std::to_string(kReportMostBlocks), std::to_string(static_cast<long long>(T) / *step)}});
    return *step;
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
    intensityTable_ = BuildIntensityTable(params);
}

void TReportRows::Finish(const TGeneratedStorm& storm)
{
    points_->Finish(storm);
    blocks_->Finish(storm);
}

}  // namespace chicago
