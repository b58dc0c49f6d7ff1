#include "cli/report.h"

#include "cli/export_options.h"
#include "storm/number_text.h"

#ifndef CHICAGO_VERSION
#define CHICAGO_VERSION "unknown"
#endif

namespace chicago {

std::int64_t CheckReportSettings(const TExportSettings& settings, const std::string& tText,
                                 const std::string& decimalSeparator, bool allBlocks)
{
    double T = 0;
    try {
        T = ParseNumberText(tText, decimalSeparator);
    } catch (const EConvertError&) {
        return 1;
    }
    try {
        return CheckedReportStep(settings, T, tText, allBlocks);
    } catch (const EReportSetting& e) {
        throw TUsageError(e.text().About(e.setting() == TReportSetting::Blocks ? "--report" : "--report-all-blocks"));
    }
}

std::string RenderReport(const TReportRows& rows, const TGeneratedStorm& storm, const TStormTexts& texts,
                         std::string_view summary, std::string_view decimalSeparator, bool allBlocks,
                         const TReportContext& context)
{
    TDesignReport report = DesignReportOf(rows, storm, texts, summary, decimalSeparator, CHICAGO_VERSION, allBlocks);
    context.AttachTo(report);
    return RenderReportPdf(report);
}

}  // namespace chicago
