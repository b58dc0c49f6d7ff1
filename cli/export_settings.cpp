#include "cli/export_settings.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <span>

#include "cli/options.h"
#include "export/export_settings.h"
#include "export/storm_export.h"
#include "export/export_numbers.h"
#include "platform/whole_file.h"
#include "storm/number_text.h"

namespace chicago {

TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator)
{
    // One setting at a time, so that a failure, an overflow among them,
    // names its option.
    TExportSettings settings;
    const auto read = [&](const std::optional<std::string>& text, const char* option, auto member) {
        if (!text)
            return;
        TExportSettingTexts one;
        one.*member = text;
        try {
            const TExportSettings read = ParseExportSettings(one, decimalSeparator);
            if (member == &TExportSettingTexts::step)
                settings.step = read.step;
            else if (member == &TExportSettingTexts::scale)
                settings.scale = read.scale;
            else
                settings.start = read.start;
        } catch (const EExportSetting& e) {
            throw TUsageError(e.text().About(option));
        } catch (const EMathError& e) {
            throw TUsageError(TMessage("'%1' is too large: %2", {*text, e.message()}, std::string(option) + ": "));
        }
    };
    read(options.stepText, "--step", &TExportSettingTexts::step);
    read(options.scaleText, "--scale", &TExportSettingTexts::scale);
    read(options.startText, "--start", &TExportSettingTexts::start);
    // The pattern and its template together: a pattern without a step has
    // 1-minute blocks.
    if (options.patternText || options.templatePath) {
        TExportSettingTexts both;
        both.step = options.stepText;
        both.pattern = options.patternText;
        both.templatePath = options.templatePath;
        try {
            const TExportSettings read = ParseExportSettings(both, decimalSeparator);
            settings.step = read.step;
            settings.pattern = read.pattern;
            settings.stormTemplate = read.stormTemplate;
        } catch (const EExportSetting& e) {
            throw TUsageError(std::string(e.setting() == TExportSetting::Pattern ? "--pattern" : "--template") +
                              ": " + e.message());
        } catch (const EInputReadError& e) {
            throw e.About("--template: ");
        }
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
    try {
        CheckExportSettingsForDuration(settings, T);
    } catch (const EExportSetting& e) {
        if (e.setting() == TExportSetting::Step)
            throw TUsageError(e.text().About("--step"));
        if (e.setting() == TExportSetting::Template)
            throw TUsageError(e.text().About("--template"));
        throw TUsageError(TMessage("a storm of %1 minutes from there ends after the year 9999", {tText}, "--start: "));
    }
}

namespace {

// The mm/h of every intensity, as the CSV and SWMM writers take it.
void CheckPerHourRange(std::span<const double> values)
{
    for (const double v : values)
        (void)IntensityPerHour(v);
}

void PrepareRows(TExportRows& rows, const TStormParameters& params, const TRainSeries& series,
                 const std::string* idfPath, const std::string* perHourPath)
{
    rows.Prepare(params, series);
    if (idfPath)
        AsNamedExport(*idfPath, [&] { rows.PrepareIdfTable(params, series); });
    if (perHourPath)
        AsNamedExport(*perHourPath, [&] {
            CheckPerHourRange(rows.Blocks() || rows.settings().scale != 1 ? rows.Intensity()
                                                                          : std::span<const double>(series));
        });
}

}  // namespace

void PrepareExportRows(TExportRows& rows, const TStormParameters& params, const TRainSeries& series,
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
        TExportRows probe(unscaled);
        try {
            PrepareRows(probe, params, series, idfPath, perHourPath);
        } catch (const EException&) {
            std::rethrow_exception(failure);  // the storm's own failure, with or without the scale
        }
        throw TUsageError(TMessage("the scaled storm leaves the range of numbers (%1)", {e.message()}, "--scale: "));
    }
}

}  // namespace chicago
