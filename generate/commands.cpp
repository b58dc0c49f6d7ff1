#include "generate/commands.h"

#include <limits>
#include <new>

#include "generate/format.h"
#include "platform/errors.h"
#include "platform/extended.h"
#include "platform/export_file.h"
#include "platform/paths.h"
#include "storm/running_depth.h"
#include "storm/series.h"
#include "storm/smoothing.h"

namespace chicago {

namespace {

TStormParameters ReadParameters(const TCommandEnvironment& env)
{
    const TParameterForm& f = env.form;
    const TStormTexts texts{
        f.FieldText(TStormField::A), f.FieldText(TStormField::b), f.FieldText(TStormField::c),
        f.FieldText(TStormField::n), f.FieldText(TStormField::P), f.FieldText(TStormField::T),
        f.FieldText(TStormField::r),
    };
    return ReadStormParameters(texts, env.showMessage, env.decimalSeparator);
}

TGeneratedStorm Generate(const TCommandEnvironment& env, bool smoothed)
{
    const std::string_view sep = WritableSeparator(env.decimalSeparator);
    TGeneratedStorm storm;
    storm.smoothed = smoothed;
    storm.parameters = ReadParameters(env);
    const TStormParameters& params = storm.parameters;
    TResultView& view = env.view;
    // The header row and one row a minute. Near the top of the 32-bit range
    // that count no longer fits a row number; the series could not be held
    // either, so the run ends here with the same range-check error.
    const std::int64_t rows = static_cast<std::int64_t>(params.DurationMinutes) + 2;
    if (rows > std::numeric_limits<std::int32_t>::max())
        throw ERangeError();
    view.SetGridRowCount(static_cast<std::int32_t>(rows));

    storm.series = BuildChicagoSeries(params);
    TRainSeries& series = storm.series;
    if (smoothed)
        SmoothPeak(series, params.r, params.PeakIndex);
    if (env.keepDepths)
        storm.depths.reserve(series.size());
    if (env.beforeFiles)
        env.beforeFiles(params, series);

    // The folder is held for the run, so that a second run into it finds
    // it held even where the data files are new.
    TFileSet own;
    TFileSet& files = env.files != nullptr ? *env.files : own;
    const std::string dataPath = JoinPath(env.directory, kDataFileName);
    files.LockFolder(dataPath);
    TExportFile& data = files.Create(dataPath);
    TExportFile* const totals = smoothed ? &files.Create(JoinPath(env.directory, kTotalsFileName)) : nullptr;

    view.ClearChart();
    double total = 0;
    char text[kFourDecimalsMaxLength];
    char label[kMinuteLabelMaxLength];
    const auto count = static_cast<std::int32_t>(series.size());
    for (std::int32_t k = 0; k < count; ++k) {
        const double v = series[k];
        view.AddChartPoint(k, v);
        view.SetGridCell(0, k + 1, std::string_view(label, static_cast<std::size_t>(MinuteLabelTo(label, k) - label)));
        const std::string_view value(text, static_cast<std::size_t>(FormatFourDecimalsTo(text, v, sep) - text));
        view.SetGridCell(1, k + 1, value);
        data.WriteLine(value);
        total = AddMinute(total, v);
        if (env.keepDepths)
            storm.depths.push_back(total);
        if (smoothed)
            totals->WriteLine(std::string_view(text, static_cast<std::size_t>(FormatFourDecimalsTo(text, total, sep) - text)));
    }
    // A caller's set finishes its files with the rest of them (a batch
    // syncs them all at once).
    if (env.files == nullptr) {
        data.Finish();
        if (smoothed)
            totals->Finish();
        files.Commit();
    }

    view.SetSummaryText(SummarySentence(env.form.FieldText(TStormField::P),
                                        env.form.FieldText(TStormField::T), total, sep));
    view.ShowResultForm();
    env.form.HideParameterForm();
    storm.total = total;
    return storm;
}

}  // namespace

TGeneratedStorm GenerateStorm(const TCommandEnvironment& env, bool smoothed)
{
    try {
        return Generate(env, smoothed);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

std::string SummarySentence(std::string_view pText, std::string_view tText, double total,
                            std::string_view sep)
{
    std::string s = "重现期";
    s += pText;
    s += "年，降雨历时";
    s += tText;
    s += "分钟，累计雨量为";
    s += FormatFourDecimals(total, sep);
    s += "毫米.";
    return s;
}

void GenerateRainPattern(const TCommandEnvironment& env) { GenerateStorm(env, false); }

void GenerateSmoothedRainPattern(const TCommandEnvironment& env) { GenerateStorm(env, true); }

}  // namespace chicago
