#include "cli/export_settings.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "cli/options.h"
#include "cli/storm_time.h"
#include "storm/block_storm.h"
#include "storm/number_text.h"
#include "storm/scale.h"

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

void PrepareScaledRows(TExportStorm& rows, const std::function<void(TExportStorm&)>& prepare)
{
    try {
        prepare(rows);
    } catch (const EException& e) {
        if (rows.settings().scale == 1)
            throw;
        const std::exception_ptr failure = std::current_exception();
        TExportSettings unscaled = rows.settings();
        unscaled.scale = 1;
        TExportStorm probe(unscaled);
        try {
            prepare(probe);
        } catch (const EException&) {
            std::rethrow_exception(failure);  // the storm's own failure, with or without the scale
        }
        throw TUsageError("--scale: the scaled storm leaves the range of numbers (" + e.message() + ")");
    }
}

void CheckPerHourRange(std::span<const double> values)
{
    for (const double v : values)
        if (std::isinf(v * 60.0))
            throw EOverflow();
}

}  // namespace chicago
