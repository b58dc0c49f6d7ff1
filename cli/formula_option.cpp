#include "cli/formula_option.h"

#include "cli/export_options.h"
#include "cli/options.h"
#include "cli/return_periods.h"
#include "platform/whole_file.h"
#include "storm/parameters.h"

namespace chicago {

TFormulaChoice LoadFormulaOption(const std::string& path, const std::string& formName)
{
    try {
        TFormulaChoice choice;
        choice.file = ReadFormulaFile(path);
        std::optional<TFormulaForm> form;
        if (!formName.empty())
            form = FormForName(formName);
        choice.form = ChooseForm(choice.file, form);
        return choice;
    } catch (const TFormulaError& e) {
        throw TUsageError("--formula " + e.message());
    } catch (const EInputReadError& e) {
        throw e.About("--formula ");
    }
}

TRequestedStorm CommandLineStorm(const TStormRequest& request, const TTypedNumber& P,
                                 const std::string& decimalSeparator)
{
    try {
        return StormOf(request, P, decimalSeparator);
    } catch (const TFormulaError& e) {
        throw TUsageError("--formula " + e.message());
    }
}

void CheckTablePeriods(const TOptions& options, const TStormRequest& request, const std::string& decimalSeparator)
{
    if (!options.tablePath || !request.tablePeriods)
        return;
    for (const TTypedNumber& period : *request.tablePeriods) {
        if (!period.Read())
            throw TUsageError("--table-periods: '" + period.text + "' is no return period");
        CommandLineStorm(request, period, decimalSeparator);
    }
}

}  // namespace chicago
