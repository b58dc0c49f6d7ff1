// The export settings as the user types them: the block step, the scale and
// the start, read with the parameters' number rule and regional separator
// and checked against the storm's duration.
#pragma once

#include <optional>
#include <string>

#include "export/export_rows.h"
#include "platform/errors.h"

namespace chicago {

enum class TExportSetting { Step, Scale, Start, Pattern, Template };

// A setting that cannot be used; message() says why, without naming the
// setting (each front end names it its own way: "--step", a field caption).
class EExportSetting : public EException {
public:
    EExportSetting(TExportSetting setting, std::string problem)
        : EException(std::move(problem)), setting_(setting)
    {
    }
    TExportSetting setting() const noexcept { return setting_; }

private:
    TExportSetting setting_;
};

// The texts, each absent when not given: no step (the point values), scale
// 1, no start (an undated storm), the Chicago pattern, no template.
struct TExportSettingTexts {
    std::optional<std::string> step;
    std::optional<std::string> scale;
    std::optional<std::string> start;
    std::optional<std::string> pattern = std::nullopt;       // PatternName's names
    std::optional<std::string> templatePath = std::nullopt;  // the same-frequency storm's template CSV
};

// The longest step, minutes: a signed 32-bit count.
inline constexpr std::int64_t kLongestStep = 2147483647;

// Reads the texts: a step of whole minutes from 1 to kLongestStep, a finite
// scale above 0, a start "YYYY-MM-DD HH:MM", a pattern by name, and for
// same-frequency, which needs one, the template file (read here,
// ReadStormTemplateFile). A pattern other than Chicago without a step has
// 1-minute blocks. EExportSetting for the first that fails, in that order;
// a template without the same-frequency pattern is a Template one.
TExportSettings ParseExportSettings(const TExportSettingTexts& texts, const std::string& decimalSeparator);

// The checks that need the storm's duration T (minutes): the step must
// divide it, a dated storm must end by the year 9999, a same-frequency
// template must last T and have rain in each ring
// (CheckSameFrequencyTemplate). EExportSetting when one fails; nothing for
// a T that is no finite number of minutes.
void CheckExportSettingsForDuration(const TExportSettings& settings, double T);

}  // namespace chicago
