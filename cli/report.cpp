#include "cli/report.h"

#include <algorithm>
#include <cstring>

#include "cli/export_settings.h"
#include "storm/number_text.h"

#ifndef CHICAGO_VERSION
#define CHICAGO_VERSION "unknown"
#endif

namespace chicago {

namespace {

ChicagoText Text(std::string_view text) { return {text.data(), text.size()}; }

std::vector<ChicagoCheckRow> CheckRows(std::span<const TIdfRow> rows)
{
    std::vector<ChicagoCheckRow> out;
    out.reserve(rows.size());
    for (const TIdfRow& row : rows)
        out.push_back({row.duration, row.formulaDepth, row.windowDepth, row.windowStart, row.ratio});
    return out;
}

// The report's clock time of a minute (context: its std::function), for the
// module.
std::size_t ClockTime(void* context, long long minute, char* buffer, std::size_t size)
{
    const std::string text = (*static_cast<const std::function<std::string(std::int64_t)>*>(context))(minute);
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
        throw TUsageError("--report: " + ReportDurationProblem(T, tText));
    if (allBlocks && T / static_cast<double>(*step) > static_cast<double>(kReportMostBlocks))
        throw TUsageError("--report-all-blocks: a report lists at most " + std::to_string(kReportMostBlocks) +
                          " blocks, and this storm has " + std::to_string(static_cast<long long>(T) / *step));
    return *step;
}

std::string RenderReport(const TReportRows& rows, const TGeneratedStorm& storm,
                         const std::array<std::string, 7>& texts, std::string_view summary,
                         std::string_view decimalSeparator, bool allBlocks, const TReportInfo& info,
                         const TFormulaSource& source, std::vector<std::string> warnings)
{
    TDesignReport r = DesignReportOf(rows, storm, texts, summary, decimalSeparator, CHICAGO_VERSION, allBlocks);
    const std::vector<ChicagoCheckRow> pointCheck = CheckRows(r.pointCheck);
    const std::vector<ChicagoCheckRow> blockCheck = CheckRows(r.blockCheck);
    const TStormParameters& p = r.parameters;

    ChicagoReportRequest q{};
    q.version = Text(r.version);
    for (std::size_t k = 0; k < r.texts.size(); ++k)
        q.texts[k] = Text(r.texts[k]);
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
    q.decimalSeparator = Text(r.decimalSeparator);
    q.summary = Text(r.summary);
    q.summaryTotal = r.summaryTotal;
    q.smoothed = r.smoothed ? 1 : 0;
    q.scale = r.scale;
    if (r.clockTime) {
        q.clockTime = ClockTime;
        q.clockContext = &r.clockTime;
    }
    q.points = r.points.data();
    q.pointCount = r.points.size();
    q.pointTotal = r.pointTotal;
    q.pointCheck = pointCheck.data();
    q.pointCheckCount = pointCheck.size();
    q.step = r.step;
    q.blockIntensity = r.blockIntensity.data();
    q.blockDepth = r.blockDepth.data();
    q.blockCumulative = r.blockCumulative.data();
    q.blockCount = r.blockDepth.size();
    q.blockCheck = blockCheck.data();
    q.blockCheckCount = blockCheck.size();
    q.allBlocks = r.allBlocks ? 1 : 0;
    r.info = info;
    r.source = source;
    r.warnings = std::move(warnings);
    const std::string* infoTexts[8] = {&r.info.project,   &r.info.organisation, &r.info.preparedBy,
                                       &r.info.checkedBy, &r.info.approvedBy,   &r.info.number,
                                       &r.info.date,      &r.info.rBasis};
    for (std::size_t k = 0; k < 8; ++k)
        q.info[k] = Text(*infoTexts[k]);
    const std::string* sourceTexts[6] = {&r.source.city,     &r.source.zone, &r.source.authority,
                                         &r.source.document, &r.source.year, &r.source.form};
    for (std::size_t k = 0; k < 6; ++k)
        q.source[k] = Text(*sourceTexts[k]);
    std::vector<ChicagoText> warningTexts;
    for (const std::string& w : r.warnings)
        warningTexts.push_back(Text(w));
    q.warnings = warningTexts.data();
    q.warningCount = warningTexts.size();
    std::vector<ChicagoIntensityRow> intensity;
    for (const TIntensityRow& row : r.intensityTable)
        intensity.push_back({row.duration, row.q, row.i});
    q.intensityTable = intensity.data();
    q.intensityCount = intensity.size();
    return RenderReportPdf(q);
}

}  // namespace chicago
