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

std::string ReportDurationProblem(double T, std::string_view typedT)
{
    if (!(T >= 1))
        return "T must be at least 1 minute for a report, not T = " + std::string(typedT);
    return "the duration T = " + std::string(typedT) + " is no whole number of minutes, which the report's blocks need";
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

TDesignReport DesignReportOf(const TReportRows& rows, const TGeneratedStorm& storm,
                             const std::array<std::string, 7>& texts, std::string_view summary,
                             std::string_view decimalSeparator, std::string_view version, bool allBlocks)
{
    const TExportRows& points = rows.Points();
    const TExportRows& blocks = rows.Blocks();
    TDesignReport r;
    r.version = version;
    for (std::size_t k = 0; k < texts.size(); ++k)
        r.texts[k] = texts[k];
    r.parameters = storm.parameters;
    r.decimalSeparator = decimalSeparator;
    r.summary = summary;
    r.summaryTotal = storm.total;
    r.smoothed = storm.smoothed;
    r.scale = points.settings().scale;
    if (const std::optional<TStormTime> start = points.settings().start)
        r.clockTime = [start = *start](std::int64_t minute) {
            const std::optional<TStormTime> t = AddMinutes(start, minute);
            std::string text = t ? IsoDateTime(*t) : std::string();
            if (const std::size_t at = text.find('T'); at != std::string::npos)
                text[at] = ' ';
            return text;
        };
    r.points = points.Intensity();
    r.pointTotal = points.Total();
    r.pointCheck = points.IdfTable();
    r.step = blocks.RowMinutes();
    r.blockIntensity = blocks.Intensity();
    r.blockDepth = blocks.Depth();
    r.blockCumulative = blocks.Cumulative();
    r.blockCheck = blocks.IdfTable();
    r.allBlocks = allBlocks;
    r.intensityTable = BuildIntensityTable(storm.parameters);
    return r;
}

}  // namespace chicago
