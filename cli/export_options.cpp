#include "cli/export_options.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <span>

#include "cli/options.h"
#include "export/export_settings.h"
#include "generate/storm_run.h"
#include "export/export_numbers.h"
#include "platform/whole_file.h"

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

void CheckExportSettings(const TExportSettings& settings, const TTypedNumber& T)
{
    if (!T.Read())
        return;
    try {
        CheckExportSettingsForDuration(settings, T.value);
    } catch (const EExportSetting& e) {
        if (e.setting() == TExportSetting::Step)
            throw TUsageError(e.text().About("--step"));
        if (e.setting() == TExportSetting::Template)
            throw TUsageError(e.text().About("--template"));
        throw TUsageError(TMessage("a storm of %1 minutes from there ends after the year 9999", {T.text}, "--start: "));
    }
}

}  // namespace chicago
