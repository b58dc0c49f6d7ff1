#include "cli/report.h"

#include <exception>

#include "cli/export_options.h"
#include "platform/errors.h"

namespace chicago {

std::int64_t CheckReportSettings(const TExportSettings& settings, const TTypedNumber& T, bool allBlocks)
{
    if (!T.Read()) {
        try {
            std::rethrow_exception(T.failure);
        } catch (const EConvertError&) {
            return 1;
        }
    }
    try {
        return CheckedReportStep(settings, T.value, T.text, allBlocks);
    } catch (const EReportSetting& e) {
        throw TUsageError(e.text().About(e.setting() == TReportSetting::Blocks ? "--report" : "--report-all-blocks"));
    }
}

}  // namespace chicago
