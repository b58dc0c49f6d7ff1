#include "cli/formula_option.h"

#include "cli/export_settings.h"
#include "cli/options.h"
#include "cli/return_periods.h"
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
    }
}

std::array<std::string, 7> StormTextsFor(const TOptions& options, const std::string& pText,
                                         const std::string& decimalSeparator)
{
    const std::vector<std::string>& t = options.texts;
    const std::size_t n = t.size();
    const std::string& T = t[n - 2];
    const std::string& r = t[n - 1];
    if (!options.formula)
        return {t[0], t[1], t[2], t[3], pText, T, r};
    const double P = ParseNumberText(pText, decimalSeparator);
    try {
        const TResolvedFormula f = ResolveFormula(options.formula->file, options.formula->form, P);
        const std::array<std::string, 4> c = CoefficientTexts(f, decimalSeparator);
        return {c[0], c[1], c[2], c[3], pText, T, r};
    } catch (const TFormulaError& e) {
        throw TUsageError("--formula " + e.message());
    }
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
        const std::array<std::string, 7> t = StormTextsFor(options, period, decimalSeparator);
        const TStormParameters storm =
            ReadStormParameters(TStormTexts{t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, {}, decimalSeparator);
        columns.push_back(BuildDesignTableColumn(storm));
    }
    return columns;
}

}  // namespace chicago
