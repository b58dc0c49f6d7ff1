// The export settings as the user types them: the block step, the scale and
// the start, read with the parameters' number rule and regional separator
// and checked against the storm's duration.
#pragma once

#include <optional>
#include <string>

#include "export/export_rows.h"
#include "platform/errors.h"

namespace chicago {

enum class TExportSetting { Step, Scale, Start };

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
// 1, no start (an undated storm).
struct TExportSettingTexts {
    std::optional<std::string> step;
    std::optional<std::string> scale;
    std::optional<std::string> start;
};

// The longest step, minutes: a signed 32-bit count.
inline constexpr std::int64_t kLongestStep = 2147483647;

// Reads the texts: a step of whole minutes from 1 to kLongestStep, a finite
// scale above 0, a start "YYYY-MM-DD HH:MM". EExportSetting for the first
// that fails, in that order.
TExportSettings ParseExportSettings(const TExportSettingTexts& texts, const std::string& decimalSeparator);

// The checks that need the storm's duration T (minutes): the step must
// divide it, a dated storm must end by the year 9999. EExportSetting when
// one fails; nothing for a T that is no finite number of minutes.
void CheckExportSettingsForDuration(const TExportSettings& settings, double T);

}  // namespace chicago
