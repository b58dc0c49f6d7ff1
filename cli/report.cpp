#include "cli/report.h"

#include "cli/export_settings.h"
#include "storm/number_text.h"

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

}  // namespace chicago
