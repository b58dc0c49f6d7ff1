#include "export/export_settings.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "export/storm_time.h"
#include "platform/whole_file.h"
#include "storm/block_storm.h"
#include "storm/number_text.h"
#include "storm/same_frequency.h"
#include "storm/scale.h"

namespace chicago {

namespace {

// A whole number of minutes in digits, as typed (1e17 and more in the
// exponent form).
std::string MinutesText(double x)
{
    char text[32];
    const auto written = x < 1e17 ? std::to_chars(text, text + sizeof text, x, std::chars_format::fixed)
                                  : std::to_chars(text, text + sizeof text, x);
    return std::string(text, written.ptr);
}

// The start "YYYY-MM-DD HH:MM"; EExportSetting saying what is wrong.
TStormTime ReadStart(const std::string& text)
{
    if (const std::optional<TStormTime> start = ParseStormTime(text))
        return *start;
    const std::string quoted = "'" + text + "'";
    switch (StormTimeProblemOf(text)) {
    case TStormTimeProblem::kNoSuchDate:
        throw EExportSetting(TExportSetting::Start, {"no such date: %1", {quoted}});
    case TStormTimeProblem::kNoSuchTime:
        throw EExportSetting(TExportSetting::Start, {"no such time of day (00:00 to 23:59): %1", {quoted}});
    default:
        throw EExportSetting(TExportSetting::Start, {"a date and time \"YYYY-MM-DD HH:MM\" is needed: %1", {quoted}});
    }
}

}  // namespace

TExportSettings ParseExportSettings(const TExportSettingTexts& texts, const std::string& decimalSeparator)
{
    TExportSettings settings;
    const auto number = [&](const std::string& text, TExportSetting setting) {
        try {
            return ParseNumberText(text, decimalSeparator);
        } catch (const EConvertError& e) {
            throw EExportSetting(setting, e.text());
        }
    };
    if (texts.step) {
        const double step = number(*texts.step, TExportSetting::Step);
        // Whether T is a whole number of steps is known with T.
        TMessage problem = BlockStepProblem(step, step);
        if (problem.empty() && step > static_cast<double>(kLongestStep))
            problem = {"the step must be at most %1 minutes", {std::to_string(kLongestStep)}};
        if (!problem.empty())
            throw EExportSetting(TExportSetting::Step, problem);
        settings.step = static_cast<std::int64_t>(step);
    }
    if (texts.scale) {
        settings.scale = number(*texts.scale, TExportSetting::Scale);
        const TMessage problem = ScaleProblem(settings.scale);
        if (!problem.empty())
            throw EExportSetting(TExportSetting::Scale, problem);
    }
    if (texts.start)
        settings.start = ReadStart(*texts.start);
    if (texts.pattern) {
        const std::optional<TStormPattern> pattern = PatternNamed(*texts.pattern);
        if (!pattern)
            throw EExportSetting(TExportSetting::Pattern,
                                 TMessage("the pattern is chicago, nested or same-frequency, not '%1'", {*texts.pattern}));
        settings.pattern = *pattern;
    }
    if (settings.pattern == TStormPattern::SameFrequency) {
        if (!texts.templatePath)
            throw EExportSetting(TExportSetting::Template, TMessage("the same-frequency pattern needs a template CSV"));
        try {
            settings.stormTemplate = std::make_shared<const TStormTemplate>(ReadStormTemplateFile(*texts.templatePath));
        } catch (const EOutOfMemory&) {
            throw;
        } catch (const EInputReadError&) {
            throw;
        } catch (const EException& e) {
            throw EExportSetting(TExportSetting::Template, e.text());
        }
    } else if (texts.templatePath) {
        throw EExportSetting(TExportSetting::Template, TMessage("a template goes with the same-frequency pattern"));
    }
    if (settings.pattern != TStormPattern::Chicago && settings.step == 0)
        settings.step = 1;
    return settings;
}

void CheckExportSettingsForDuration(const TExportSettings& settings, double T)
{
    if (!std::isfinite(T))
        return;
    if (settings.step > 0) {
        const TMessage problem = BlockStepProblem(T, static_cast<double>(settings.step));
        if (!problem.empty())
            throw EExportSetting(TExportSetting::Step, problem);
    }
    if (settings.start && T >= 0 && T < 1e12 && !AddMinutes(*settings.start, static_cast<std::int64_t>(T)))
        throw EExportSetting(TExportSetting::Start, TMessage("the storm would end after the year 9999"));
    if (settings.stormTemplate && BlockStepProblem(T, 1).empty()) {
        // A template holds fewer than 2^31 minutes.
        if (T > static_cast<double>(settings.stormTemplate->minutes.size()))
            throw EExportSetting(TExportSetting::Template,
                                 TMessage("the template lasts %1 minutes, shorter than the storm's %2",
                                          {std::to_string(settings.stormTemplate->minutes.size()), MinutesText(T)},
                                          settings.stormTemplate->name + ": "));
        try {
            CheckSameFrequencyTemplate(*settings.stormTemplate, static_cast<std::int64_t>(T));
        } catch (const EOutOfMemory&) {
            throw;
        } catch (const EException& e) {
            throw EExportSetting(TExportSetting::Template, e.text());
        }
    }
}

}  // namespace chicago
