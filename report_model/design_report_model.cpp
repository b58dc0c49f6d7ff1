#include "report_model/design_report_model.h"

#include <algorithm>
#include <cstring>

#include "export/storm_time.h"

namespace chicago {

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

// The storm's values: its parameters, the point values and the blocks with
// their checks, as the rows hold them.
void ViewStorm(TDesignReport& r, const TReportRows& rows, const TGeneratedStorm& storm)
{
    const TExportRows& points = rows.Points();
    const TExportRows& blocks = rows.Blocks();
    r.parameters = storm.parameters;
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
    r.pattern = blocks.settings().pattern;
    if (blocks.settings().stormTemplate)
        r.templateName = Text(blocks.settings().stormTemplate->name);
    r.intensityTable = rows.IntensityTable().data();
    r.intensityCount = rows.IntensityTable().size();
}

// What the front end gives: the texts as typed, the sign-off, the formula.
void ViewInput(TDesignReport& r, const TDesignReportInput& input)
{
    r.version = Text(input.version);
    const std::string* const typed[] = {&input.texts.A, &input.texts.b, &input.texts.c, &input.texts.n,
                                        &input.texts.P, &input.texts.T, &input.texts.r};
    for (std::size_t k = 0; k < std::size(typed); ++k)
        r.texts[k] = Text(*typed[k]);
    r.decimalSeparator = Text(input.decimalSeparator);
    r.summary = Text(input.summary);
    r.allBlocks = input.allBlocks;
    const TReportInfo& info = input.info;
    r.info = {Text(info.project),   Text(info.organisation), Text(info.preparedBy), Text(info.checkedBy),
              Text(info.approvedBy), Text(info.number),      Text(info.date),       Text(info.rBasis)};
    r.formula = input.formula ? &*input.formula : nullptr;
}

}  // namespace

TDesignReportModel::TDesignReportModel(const TReportRows& rows, const TGeneratedStorm& storm,
                                       TDesignReportInput input)
    : input_(std::move(input)),
      warnings_(ReportWarnings(input_.mmPerMinuteA, input_.negativeRain, rows.Blocks().Depth()))
{
    for (const std::string& w : warnings_)
        warningTexts_.push_back(Text(w));
    ViewStorm(report_, rows, storm);
    ViewInput(report_, input_);
    report_.warnings = warningTexts_.data();
    report_.warningCount = warningTexts_.size();
}

TDesignReportModel BuildDesignReport(const TReportRows& rows, const TGeneratedStorm& storm, TDesignReportInput input)
{
    return TDesignReportModel(rows, storm, std::move(input));
}

}  // namespace chicago
