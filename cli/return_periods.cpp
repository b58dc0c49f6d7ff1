#include "cli/return_periods.h"

#include "cli/formula_option.h"
#include "export/writers.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "storm/number_text.h"
#include "storm/parameters.h"

namespace chicago {

TStormTexts7 PeriodTexts(const TOptions& options, const std::string& period, const std::string& decimalSeparator)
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

void RunReturnPeriods(const TOptions& options, const std::vector<TReturnPeriod>& periods,
                      const std::string& decimalSeparator, TStormRun& run)
{
    for (const TReturnPeriod& period : periods) {
        const TStormTexts7 t = PeriodTexts(options, period.text, decimalSeparator);
        ReadStormParameters(TStormTexts{t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, run.ShowMessage(),
                            decimalSeparator);
    }

    for (const TReturnPeriod& period : periods) {
        try {
            MakeFolders(period.folder);
        } catch (const EInOutError& e) {
            throw EInOutError(e.code(), period.folder + ": " + e.message());
        }
        run.Run(PeriodTexts(options, period.text, decimalSeparator), period.folder, period.folder);
    }
}

}  // namespace chicago
