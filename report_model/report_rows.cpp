#include "report_model/report_rows.h"

#include <algorithm>
#include <cstring>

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

std::string TDesignReport::ClockTime(std::int64_t minute) const
{
    if (clockTime == nullptr)
        return {};
    char buffer[64];
    const std::size_t n = clockTime(clockContext, minute, buffer, sizeof buffer);
    return std::string(buffer, std::min(n, sizeof buffer));
}

namespace {

TReportText Text(std::string_view text) { return {text.data(), text.size()}; }

// The clock time of a minute from the storm's start (context).
std::size_t StartClockTime(const void* context, std::int64_t minute, char* buffer, std::size_t size)
{
    const std::optional<TStormTime> t = AddMinutes(*static_cast<const TStormTime*>(context), minute);
    std::string text = t ? IsoDateTime(*t) : std::string();
    if (const std::size_t at = text.find('T'); at != std::string::npos)
        text[at] = ' ';
    const std::size_t n = std::min(text.size(), size);
    std::memcpy(buffer, text.data(), n);
    return n;
}

}  // namespace

TDesignReport DesignReportOf(const TReportRows& rows, const TGeneratedStorm& storm, const TStormTexts& texts,
                             std::string_view summary, std::string_view decimalSeparator, std::string_view version,
                             bool allBlocks)
{
    const TExportRows& points = rows.Points();
    const TExportRows& blocks = rows.Blocks();
    TDesignReport r;
    r.version = Text(version);
    const std::string* const typed[] = {&texts.A, &texts.b, &texts.c, &texts.n, &texts.P, &texts.T, &texts.r};
    for (std::size_t k = 0; k < std::size(typed); ++k)
        r.texts[k] = Text(*typed[k]);
    r.parameters = storm.parameters;
    r.decimalSeparator = Text(decimalSeparator);
    r.summary = Text(summary);
    r.summaryTotal = storm.total;
    r.smoothed = storm.smoothed;
    r.scale = points.settings().scale;
    if (const std::optional<TStormTime>& start = points.settings().start) {
        r.clockTime = StartClockTime;
        r.clockContext = &*start;
    }
    r.points = points.Intensity().data();
    r.pointCount = points.Intensity().size();
    r.pointTotal = points.Total();
    r.pointCheck = points.IdfTable().data();
    r.pointCheckCount = points.IdfTable().size();
    r.step = blocks.RowMinutes();
    r.blockIntensity = blocks.Intensity().data();
    r.blockDepth = blocks.Depth().data();
    r.blockCumulative = blocks.Cumulative().data();
    r.blockCount = blocks.Depth().size();
    r.blockCheck = blocks.IdfTable().data();
    r.blockCheckCount = blocks.IdfTable().size();
    r.allBlocks = allBlocks;
    r.pattern = blocks.settings().pattern;
    if (blocks.settings().stormTemplate)
        r.templateName = Text(blocks.settings().stormTemplate->name);
    r.intensityTable = rows.IntensityTable().data();
    r.intensityCount = rows.IntensityTable().size();
    return r;
}

namespace {

TReportText ViewOf(const std::string& text) { return {text.data(), text.size()}; }

}  // namespace

TReportContext::TReportContext(TReportInfo info, std::optional<TResolvedFormula> formula,
                               std::vector<std::string> warnings)
    : info_(std::move(info)), formula_(std::move(formula)), warnings_(std::move(warnings))
{
    for (const std::string& w : warnings_)
        warningTexts_.push_back(ViewOf(w));
}

void TReportContext::AttachTo(TDesignReport& report) const
{
    report.info = {ViewOf(info_.project),   ViewOf(info_.organisation), ViewOf(info_.preparedBy),
                   ViewOf(info_.checkedBy), ViewOf(info_.approvedBy),   ViewOf(info_.number),
                   ViewOf(info_.date),      ViewOf(info_.rBasis)};
    report.formula = formula_ ? &*formula_ : nullptr;
    report.warnings = warningTexts_.data();
    report.warningCount = warningTexts_.size();
}

}  // namespace chicago
