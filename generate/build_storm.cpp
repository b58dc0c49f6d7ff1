#include "generate/storm_run.h"

#include <limits>
#include <new>

#include "generate/data_file_lines.h"
#include "platform/errors.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "storm/four_decimals.h"
#include "storm/running_depth.h"
#include "storm/series.h"
#include "storm/smoothing.h"

namespace chicago {

namespace {

TGeneratedStorm Build(const TStormParameters& parameters, bool smoothed)
{
    TGeneratedStorm storm;
    storm.smoothed = smoothed;
    storm.parameters = parameters;
    storm.series = BuildChicagoSeries(parameters);
    if (smoothed)
        SmoothPeak(storm.series, parameters.r, parameters.PeakIndex);
    return storm;
}

void WriteFiles(TFileSet& files, const std::string& directory, TGeneratedStorm& storm, std::string_view sep,
                TResultView* view)
{
    const TRainSeries& series = storm.series;
    // The folder is held for the run, so that a second run into it finds
    // it held even where the data files are new.
    const std::string dataPath = JoinPath(directory, kDataFileName);
    files.LockFolder(dataPath);
    TOutputFile& data = files.Create(dataPath);
    TOutputFile* const totals = storm.smoothed ? &files.Create(JoinPath(directory, kTotalsFileName)) : nullptr;

    if (!view) {
        // Nothing to show a minute at a time: the lines in chunks on every
        // usable thread.
        storm.total = WriteDataFileLines(data, totals, series, sep);
        // Finished with the rest of the set, as below.
        return;
    }
    view->ClearChart();
    double total = 0;
    char text[kFourDecimalsMaxLength];
    char label[kMinuteLabelMaxLength];
    const auto count = static_cast<std::int32_t>(series.size());
    // The view hears how far the run is every 2^16 minutes.
    constexpr std::int32_t kProgressMask = (1 << 16) - 1;
    for (std::int32_t k = 0; k < count; ++k) {
        if ((k & kProgressMask) == kProgressMask)
            view->Progress(k, count);
        const double v = series[k];
        const std::string_view value(text, static_cast<std::size_t>(FormatFourDecimalsTo(text, v, sep) - text));
        view->AddChartPoint(k, v);
        view->SetGridCell(0, k + 1, std::string_view(label, static_cast<std::size_t>(MinuteLabelTo(label, k) - label)));
        view->SetGridCell(1, k + 1, value);
        data.WriteLine(value);
        total = AddMinute(total, v);
        if (totals)
            totals->WriteLine(std::string_view(text, static_cast<std::size_t>(FormatFourDecimalsTo(text, total, sep) - text)));
    }
    // Finished with the rest of the set (TFileSet::Commit, or a batch's
    // PrepareFileSets, which syncs every file at once).
    storm.total = total;
}

}  // namespace

std::int32_t StormGridRows(const TStormParameters& parameters)
{
    // Near the top of the 32-bit range the row count no longer fits; the
    // series could not be held either, so the run ends here with the same
    // range-check error.
    const std::int64_t rows = static_cast<std::int64_t>(parameters.DurationMinutes) + 2;
    if (rows > std::numeric_limits<std::int32_t>::max())
        throw ERangeError();
    return static_cast<std::int32_t>(rows);
}

TGeneratedStorm BuildStorm(const TStormParameters& parameters, bool smoothed)
{
    StormGridRows(parameters);
    try {
        return Build(parameters, smoothed);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

void WriteDataFiles(TFileSet& files, const std::string& directory, TGeneratedStorm& storm,
                    std::string_view decimalSeparator, TResultView* view)
{
    try {
        WriteFiles(files, directory, storm, WritableSeparator(decimalSeparator), view);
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

}  // namespace chicago
