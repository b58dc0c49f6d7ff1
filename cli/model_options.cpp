#include "cli/model_options.h"

#include <cmath>
#include <cstdlib>

#include "cli/options.h"
#include "export/swmm_model.h"

namespace chicago {

namespace {

// A plain number as a model holds one: digits with '.' decimals, a sign
// and an exponent allowed, nothing around it.
std::optional<double> PlainNumber(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string InpSeriesProblem(const TOptions& o, std::size_t texts)
{
    if (o.Exports() || o.returnPeriods || o.formulaPath || o.smooth)
        return "--inp-series MODEL.inp reads a model: no storm, export or --into-inp goes with it";
    if (texts != 1)
        return "--inp-series MODEL.inp takes the series' NAME as its one parameter text, got " +
               std::to_string(texts);
    return {};
}

}  // namespace

std::string ModelOptionsProblem(const TOptions& o, std::size_t texts)
{
    if (o.inpSeriesPath)
        return InpSeriesProblem(o, texts);
    if (!o.intoInpPath) {
        if (o.gageName || o.gageX || o.gageY || o.setDates || o.tailText || o.backup || o.forceSeries ||
            o.gagePerPeriod || o.outInpPattern)
            return "--gage, --gage-x, --gage-y, --set-dates, --tail, --backup, --force-series, --gage-per-period "
                   "and --out-inp go with --into-inp MODEL.inp";
        return {};
    }
    if (!o.gageName)
        return "--into-inp goes with --gage NAME, the rain gage that reads the storm";
    const TMessage name = ModelNameProblem(*o.gageName);
    if (!name.empty())
        return "--gage: " + name.English();
    if (o.gageX.has_value() != o.gageY.has_value())
        return "--gage-x and --gage-y go together";
    for (const auto& [option, value] : {std::pair{"--gage-x", &o.gageX}, std::pair{"--gage-y", &o.gageY}})
        if (*value && !PlainNumber(**value))
            return std::string(option) + " takes a number with '.' decimals, not '" + **value + "'";
    if (o.tailText && !o.setDates)
        return "--tail goes with --set-dates";
    if (o.tailText) {
        const std::optional<double> hours = PlainNumber(*o.tailText);
        if (!hours || *hours < 0 || *hours > 1e6)
            return "--tail takes hours after the storm, a number from 0 to 1000000, not '" + *o.tailText + "'";
    }
    const bool periods = o.returnPeriods || o.tablePeriods;
    if (o.gagePerPeriod && !periods)
        return "--gage-per-period goes with --return-periods or --table-periods LIST";
    if (o.outInpPattern) {
        if (o.backup)
            return "--backup keeps the model --into-inp replaces; with --out-inp the model stays as it is";
        if (o.gagePerPeriod)
            return "--gage-per-period puts every period into one model: not with --out-inp";
        if (periods && o.outInpPattern->find("{P}") == std::string::npos)
            return "--out-inp with --return-periods or --table-periods needs {P} in its name, for one model a "
                   "period";
    }
    return {};
}

std::int64_t TailMinutes(const TOptions& options)
{
    if (!options.tailText)
        return 12 * 60;
    return static_cast<std::int64_t>(std::llround(*PlainNumber(*options.tailText) * 60));
}

}  // namespace chicago
