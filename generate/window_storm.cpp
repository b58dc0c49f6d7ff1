#include "generate/storm_run.h"

#include <new>

#include "platform/errors.h"
#include "storm/four_decimals.h"

namespace chicago {

TStormTexts FieldTexts(const TParameterForm& f)
{
    return TStormTexts{
        f.FieldText(TStormField::A), f.FieldText(TStormField::b), f.FieldText(TStormField::c),
        f.FieldText(TStormField::n), f.FieldText(TStormField::P), f.FieldText(TStormField::T),
        f.FieldText(TStormField::r),
    };
}

namespace {

TWindowStorm Generate(const TCommandEnvironment& env, bool smoothed)
{
    TStormInput input{FieldTexts(env.form), nullptr, std::nullopt, std::nullopt, smoothed};
    if (env.formulaOf)
        input.formula = env.formulaOf(input.texts);
    TWindowStorm made{ReadStormRequest(input, env.decimalSeparator), {}, {}};
    made.asked = StormOf(made.request, made.request.periods.front(), env.decimalSeparator);
    const TStormParameters params = StormParametersOf(made.asked.numbers, env.showMessage);
    const std::int32_t rows = StormGridRows(params);
    env.view.SetGridRowCount(rows);
    env.view.Progress(0, rows - 1);
    made.storm = BuildStorm(params, smoothed);
    env.view.Progress(0, rows - 1);
    TFileSet files;
    WriteDataFiles(files, env.directory, made.storm, env.decimalSeparator, &env.view);
    files.Commit();

    env.view.SetSummaryText(SummarySentence(made.asked.numbers.P.text, made.asked.numbers.T.text, made.storm.total,
                                            WritableSeparator(env.decimalSeparator)));
    env.view.ShowResultForm();
    env.form.HideParameterForm();
    return made;
}

}  // namespace

TWindowStorm GenerateStorm(const TCommandEnvironment& env, bool smoothed)
{
    try {
        return Generate(env, smoothed);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

}  // namespace chicago
