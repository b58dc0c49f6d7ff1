#include "cli/return_periods.h"

#include <filesystem>
#include <system_error>

#include "platform/errors.h"
#include "platform/text_file.h"
#include "storm/parameters.h"

namespace chicago {

namespace {

TStormTexts7 TextsFor(const TOptions& options, const std::string& period)
{
    const std::vector<std::string>& t = options.texts;
    return {t[0], t[1], t[2], t[3], period, t[4], t[5]};
}

}  // namespace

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

void RunReturnPeriods(const TOptions& options, const std::string& decimalSeparator, TStormRun& run)
{
    const std::vector<std::string> periods = SplitPeriods(*options.returnPeriods, decimalSeparator);

    for (const std::string& period : periods) {
        const TStormTexts7 t = TextsFor(options, period);
        ReadStormParameters(TStormTexts{t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, run.ShowMessage(),
                            decimalSeparator);
        // The number rule leaves no room for "/" unless the regional
        // separator holds one; the folder must stay a single name.
        if (period.find('/') != std::string::npos)
            throw EException("'" + period + "' cannot name a folder");
    }

    for (const std::string& period : periods) {
        const std::string folder = JoinPath(options.directory, "P" + period);
        std::error_code ec;
        // The folder's name is UTF-8, which Windows' narrow paths are not.
        std::filesystem::create_directories(std::filesystem::path(std::u8string(folder.begin(), folder.end())), ec);
        if (ec)
            RaiseInOutError(ec.value());
        run.Run(TextsFor(options, period), folder, folder);
    }
}

}  // namespace chicago
