#include "cli/report.h"

#include <algorithm>
#include <cstring>

#include "chart/design_report.h"
#include "cli/options.h"
#include "storm/number_text.h"

#ifndef CHICAGO_VERSION
#define CHICAGO_VERSION "unknown"
#endif

namespace chicago {

namespace {

ChicagoText Text(std::string_view text) { return {text.data(), text.size()}; }

std::vector<ChicagoCheckRow> CheckRows(const std::vector<TIdfRow>& rows)
{
    std::vector<ChicagoCheckRow> out;
    out.reserve(rows.size());
    for (const TIdfRow& row : rows)
        out.push_back({row.duration, row.formulaDepth, row.windowDepth, row.windowStart, row.ratio});
    return out;
}

// "YYYY-MM-DD HH:MM", the clock time of a minute of the storm, for the
// module.
std::size_t ClockTime(void* context, long long minute, char* buffer, std::size_t size)
{
    const std::optional<TStormTime> t = AddMinutes(*static_cast<const TStormTime*>(context), minute);
    if (!t || size == 0)
        return 0;
    std::string text = IsoDateTime(*t);
    if (const std::size_t at = text.find('T'); at != std::string::npos)
        text[at] = ' ';
    const std::size_t n = std::min(text.size(), size);
    std::memcpy(buffer, text.data(), n);
    return n;
}

}  // namespace

std::int64_t CheckReportSettings(const TExportSettings& settings, const std::string& tText,
                                 const std::string& decimalSeparator, bool allBlocks)
{
    double T = 0;
    try {
        T = ParseNumberText(tText, decimalSeparator);
    } catch (const EConvertError&) {
        return 1;
    }
    const std::optional<std::int64_t> step = ReportStep(settings, T);
    if (!step)
        throw TUsageError("--report: the duration T = " + tText +
                          " is no whole number of minutes, which the report's blocks need");
    if (allBlocks && T / static_cast<double>(*step) > static_cast<double>(kReportMostBlocks))
        throw TUsageError("--report-all-blocks: a report lists at most " + std::to_string(kReportMostBlocks) +
                          " blocks, and this storm has " + std::to_string(static_cast<long long>(T) / *step));
    return *step;
}

std::string RenderReport(const TReportRows& report, const TGeneratedStorm& storm,
                         const std::array<std::string, 7>& texts, std::string_view summary,
                         std::string_view decimalSeparator, bool allBlocks)
{
    const TExportRows& points = report.Points();
    const TExportRows& blocks = report.Blocks();
    const std::vector<ChicagoCheckRow> pointCheck = CheckRows(points.IdfTable());
    const std::vector<ChicagoCheckRow> blockCheck = CheckRows(blocks.IdfTable());
    std::optional<TStormTime> start = points.settings().start;
    const TStormParameters& p = storm.parameters;

    ChicagoReportRequest q{};
    q.version = Text(CHICAGO_VERSION);
    for (std::size_t k = 0; k < texts.size(); ++k)
        q.texts[k] = Text(texts[k]);
    q.A = p.A;
    q.b = p.b;
    q.c = p.c;
    q.n = p.n;
    q.P = p.P;
    q.T = p.T;
    q.r = p.r;
    q.intensityCoefficient = p.IntensityCoefficient;
    q.peakIndex = p.PeakIndex;
    q.durationMinutes = p.DurationMinutes;
    q.decimalSeparator = Text(decimalSeparator);
    q.summary = Text(summary);
    q.summaryTotal = storm.total;
    q.smoothed = storm.smoothed ? 1 : 0;
    q.scale = points.settings().scale;
    if (start) {
        q.clockTime = ClockTime;
        q.clockContext = &*start;
    }
    q.points = points.Intensity().data();
    q.pointCount = points.Intensity().size();
    q.pointTotal = points.Total();
    q.pointCheck = pointCheck.data();
    q.pointCheckCount = pointCheck.size();
    q.step = blocks.RowMinutes();
    q.blockIntensity = blocks.Intensity().data();
    q.blockDepth = blocks.Depth().data();
    q.blockCumulative = blocks.Cumulative().data();
    q.blockCount = blocks.size();
    q.blockCheck = blockCheck.data();
    q.blockCheckCount = blockCheck.size();
    q.allBlocks = allBlocks ? 1 : 0;
    return RenderReportPdf(q);
}

}  // namespace chicago
