#include "cli/return_periods.h"

#include "cli/formula_option.h"
#include "export/export_numbers.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/paths.h"
#include "storm/number_text.h"
#include "storm/parameters.h"

namespace chicago {

TStormTexts StormTexts(const TOptions& options, const std::string& decimalSeparator)
{
    return StormTextsFor(options, options.texts[options.texts.size() - 3], decimalSeparator);
}

TStormTexts PeriodTexts(const TOptions& options, const std::string& period, const std::string& decimalSeparator)
{
    return StormTextsFor(options, period, decimalSeparator);
}

std::vector<std::string> SplitPeriods(const std::string& list, const std::string& decimalSeparator)
{
    const char between = decimalSeparator.find(',') == std::string::npos ? ',' : ';';
    std::vector<std::string> periods;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = list.find(between, start);
        periods.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return periods;
        start = end + 1;
    }
}

std::string PeriodFolderName(double period, const std::string& decimalSeparator)
{
    std::string digits = RoundTripNumber(period);
    const std::size_t point = digits.find('.');
    if (point != std::string::npos)
        digits.replace(point, 1, decimalSeparator);
    return "P" + digits;
}

std::vector<TReturnPeriod> PlanReturnPeriods(const TOptions& options, const std::string& decimalSeparator)
{
    std::vector<TReturnPeriod> periods;
    for (const std::string& text : SplitPeriods(*options.returnPeriods, decimalSeparator)) {
        TReturnPeriod period{text, {}};
        try {
            const std::string name = PeriodFolderName(ParseNumberText(text, decimalSeparator), decimalSeparator);
            // The number rule leaves no room for "/" unless the regional
            // separator holds one; the folder must stay a single name.
            if (name.find_first_of("/\\") != std::string::npos)
                throw TUsageError("--return-periods: '" + text + "' cannot name a folder");
            period.folder = JoinPath(options.directory, name);
        } catch (const EConvertError&) {
        } catch (const EMathError&) {
            // No number: reported when the period's parameters are read.
        }
        for (const TReturnPeriod& earlier : periods)
            if (!period.folder.empty() && period.folder == earlier.folder)
                throw TUsageError("--return-periods: '" + earlier.text + "' and '" + text +
                                  "' are the same period");
        periods.push_back(std::move(period));
    }
    return periods;
}

void RunReturnPeriods(std::deque<TPlannedStorm>& plans, TStormRun& run, std::ostream& err)
{
    for (const TPlannedStorm& plan : plans)
        plan.RaiseReadFailure(err);

    for (TPlannedStorm& plan : plans) {
        try {
            MakeFolders(plan.directory);
        } catch (const EInOutError& e) {
            throw EInOutError(e.code(), plan.directory + ": " + e.message());
        }
        run.Run(plan);
    }
}

}  // namespace chicago
