#include "export/export_settings.h"

#include <cmath>
#include <cstdint>

#include "export/storm_time.h"
#include "storm/block_storm.h"
#include "storm/number_text.h"
#include "storm/scale.h"

namespace chicago {

TExportSettings ParseExportSettings(const TExportSettingTexts& texts, const std::string& decimalSeparator)
{
    TExportSettings settings;
    const auto number = [&](const std::string& text, TExportSetting setting) {
        try {
            return ParseNumberText(text, decimalSeparator);
        } catch (const EConvertError& e) {
            throw EExportSetting(setting, e.message());
        }
    };
    if (texts.step) {
        const double step = number(*texts.step, TExportSetting::Step);
        // Whether T is a whole number of steps is known with T.
        std::string problem = BlockStepProblem(step, step);
        if (problem.empty() && step > static_cast<double>(kLongestStep))
            problem = "the step must be at most " + std::to_string(kLongestStep) + " minutes";
        if (!problem.empty())
            throw EExportSetting(TExportSetting::Step, problem);
        settings.step = static_cast<std::int64_t>(step);
    }
    if (texts.scale) {
        settings.scale = number(*texts.scale, TExportSetting::Scale);
        const std::string problem = ScaleProblem(settings.scale);
        if (!problem.empty())
            throw EExportSetting(TExportSetting::Scale, problem);
    }
    if (texts.start) {
        settings.start = ParseStormTime(*texts.start);
        if (!settings.start)
            throw EExportSetting(TExportSetting::Start,
                                 "a date and time \"YYYY-MM-DD HH:MM\" is needed: '" + *texts.start + "'");
    }
    return settings;
}

void CheckExportSettingsForDuration(const TExportSettings& settings, double T)
{
    if (!std::isfinite(T))
        return;
    if (settings.step > 0) {
        const std::string problem = BlockStepProblem(T, static_cast<double>(settings.step));
        if (!problem.empty())
            throw EExportSetting(TExportSetting::Step, problem);
    }
    if (settings.start && T >= 0 && T < 1e12 && !AddMinutes(*settings.start, static_cast<std::int64_t>(T)))
        throw EExportSetting(TExportSetting::Start, "the storm would end after the year 9999");
}

}  // namespace chicago
