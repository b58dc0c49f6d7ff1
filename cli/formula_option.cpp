#include "cli/formula_option.h"

#include "cli/export_settings.h"
#include "cli/options.h"
#include "cli/return_periods.h"
#include "platform/whole_file.h"
#include "storm/number_text.h"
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

TStormTexts StormTextsFor(const TOptions& options, const std::string& pText, const std::string& decimalSeparator)
{
    const std::vector<std::string>& t = options.texts;
    const std::size_t n = t.size();
    TStormTexts texts{.A = {}, .b = {}, .c = {}, .n = {}, .P = pText, .T = t[n - 2], .r = t[n - 1]};
    if (!options.formula) {
        texts.A = t[0];
        texts.b = t[1];
        texts.c = t[2];
        texts.n = t[3];
        return texts;
    }
    if (pText.empty())
        return texts;
    const std::array<std::string, 4> c =
        CoefficientTexts(*ResolvedFormulaFor(options, pText, decimalSeparator), decimalSeparator);
    texts.A = c[0];
    texts.b = c[1];
    texts.c = c[2];
    texts.n = c[3];
    return texts;
}

std::optional<TResolvedFormula> ResolvedFormulaFor(const TOptions& options, const std::string& pText,
                                                   const std::string& decimalSeparator)
{
    if (!options.formula)
        return std::nullopt;
    try {
        return ResolveFormula(options.formula->file, options.formula->form,
                              ParseNumberText(pText, decimalSeparator));
    } catch (const TFormulaError& e) {
        throw TUsageError("--formula " + e.message());
    }
}

std::vector<std::string> TablePeriods(const TOptions& options, const std::string& runP,
                                      const std::string& decimalSeparator)
{
    if (!options.tablePeriods)
        return {runP};
    return SplitPeriods(*options.tablePeriods, decimalSeparator);
}

void CheckTablePeriods(const TOptions& options, const std::string& runP, const std::string& decimalSeparator)
{
    if (!options.tablePath || !options.tablePeriods)
        return;
    for (const std::string& period : TablePeriods(options, runP, decimalSeparator)) {
        try {
            ParseNumberText(period, decimalSeparator);
        } catch (const EException&) {
            throw TUsageError("--table-periods: '" + period + "' is no return period");
        }
        StormTextsFor(options, period, decimalSeparator);
    }
}

std::vector<TDesignTableColumn> DesignTableColumns(const TOptions& options, const std::string& runP,
                                                   const std::string& decimalSeparator)
{
    std::vector<TDesignTableColumn> columns;
    for (const std::string& period : TablePeriods(options, runP, decimalSeparator)) {
        const TStormParameters storm =
            ReadStormParameters(StormTextsFor(options, period, decimalSeparator), {}, decimalSeparator);
        columns.push_back(BuildDesignTableColumn(storm));
    }
    return columns;
}

}  // namespace chicago
