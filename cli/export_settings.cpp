#include "cli/export_settings.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <span>

#include "cli/options.h"
#include "cli/storm_time.h"
#include "storm/block_storm.h"
#include "storm/number_text.h"
#include "storm/parameters.h"
#include "storm/scale.h"
#include "storm/series.h"
#include "storm/smoothing.h"

namespace chicago {

TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator)
{
    TExportSettings settings;
    const auto number = [&](const std::optional<std::string>& text, const char* option) {
        try {
            return ParseNumberText(*text, decimalSeparator);
        } catch (const EConvertError& e) {
            throw TUsageError(std::string(option) + ": " + e.message());
        } catch (const EMathError& e) {
            throw TUsageError(std::string(option) + ": '" + *text + "' is too large: " + e.message());
        }
    };
    if (options.stepText) {
        const double step = number(options.stepText, "--step");
        // Whether T is a whole number of steps is known with T.
        std::string problem = BlockStepProblem(step, step);
        if (problem.empty() && step > 2147483647.0)
            problem = "the step must be at most 2147483647 minutes";
        if (!problem.empty())
            throw TUsageError("--step: " + problem);
        settings.step = static_cast<std::int64_t>(step);
    }
    if (options.scaleText) {
        settings.scale = number(options.scaleText, "--scale");
        const std::string problem = ScaleProblem(settings.scale);
        if (!problem.empty())
            throw TUsageError("--scale: " + problem);
    }
    if (options.startText) {
        settings.start = ParseStormTime(*options.startText);
        if (!settings.start)
            throw TUsageError("--start takes a date and time \"YYYY-MM-DD HH:MM\": '" + *options.startText + "'");
    }
    return settings;
}

void CheckExportSettings(const TExportSettings& settings, const std::string& tText,
                         const std::string& decimalSeparator)
{
    double T = 0;
    try {
        T = ParseNumberText(tText, decimalSeparator);
    } catch (const EException&) {
        return;
    }
    if (settings.step > 0) {
        const std::string problem = BlockStepProblem(T, static_cast<double>(settings.step));
        if (!problem.empty())
            throw TUsageError("--step: " + problem);
    }
    if (settings.start && T >= 0 && T < 1e12 &&
        !AddMinutes(*settings.start, static_cast<std::int64_t>(T)))
        throw TUsageError("--start: a storm of " + tText + " minutes from there ends after the year 9999");
}

namespace {

// Runs step; a failure names the export: "storm.csv: Floating point overflow".
template <class Step>
void NamedFor(const std::string* path, Step&& step)
{
    try {
        step();
    } catch (const EException& e) {
        throw EException(*path + ": " + e.message());
    } catch (const std::bad_alloc&) {
        throw EException(*path + ": " + EOutOfMemory().message());
    }
}

void CheckPerHourRange(std::span<const double> values)
{
    for (const double v : values)
        if (std::isinf(v * 60.0))
            throw EOverflow();
}

void PrepareRows(TExportStorm& rows, const TStormParameters& params, const TRainSeries& series,
                 const std::string* idfPath, const std::string* perHourPath)
{
    rows.Prepare(params, series);
    if (idfPath)
        NamedFor(idfPath, [&] { rows.PrepareIdfTable(params, series); });
    if (perHourPath)
        NamedFor(perHourPath, [&] {
            CheckPerHourRange(rows.Blocks() || rows.settings().scale != 1 ? rows.Intensity()
                                                                          : std::span<const double>(series));
        });
}

}  // namespace

void PrepareExportRows(TExportStorm& rows, const TStormParameters& params, const TRainSeries& series,
                       const std::string* idfPath, const std::string* perHourPath)
{
    try {
        PrepareRows(rows, params, series, idfPath, perHourPath);
    } catch (const EException& e) {
        if (rows.settings().scale == 1)
            throw;
        const std::exception_ptr failure = std::current_exception();
        TExportSettings unscaled = rows.settings();
        unscaled.scale = 1;
        TExportStorm probe(unscaled);
        try {
            PrepareRows(probe, params, series, idfPath, perHourPath);
        } catch (const EException&) {
            std::rethrow_exception(failure);  // the storm's own failure, with or without the scale
        }
        throw TUsageError("--scale: the scaled storm leaves the range of numbers (" + e.message() + ")");
    }
}

void CheckScaledStorm(const TOptions& options, const TExportSettings& settings, const std::array<std::string, 7>& texts,
                      const std::string& exportDirectory, const std::string& decimalSeparator)
{
    if (settings.scale == 1 || !options.Exports())
        return;
    const auto path = [&](const std::optional<std::string>& name) -> std::optional<std::string> {
        if (!name)
            return std::nullopt;
        return exportDirectory.empty() ? *name : exportDirectory + "/" + *name;
    };
    const std::optional<std::string> idf = path(options.idfTablePath);
    const std::optional<std::string> perHour = path(options.csvPath ? options.csvPath : options.swmmPath);
    try {
        const TStormParameters params = ReadStormParameters(
            TStormTexts{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]},
            [](const std::string&) {}, decimalSeparator);
        TRainSeries series = BuildChicagoSeries(params);
        if (options.smooth)
            SmoothPeak(series, params.r, params.PeakIndex);
        TExportStorm rows(settings);
        PrepareExportRows(rows, params, series, idf ? &*idf : nullptr, perHour ? &*perHour : nullptr);
    } catch (const TUsageError&) {
        throw;
    } catch (const EException&) {
        // The run reports it, in its place.
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace chicago
