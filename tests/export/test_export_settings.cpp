// The export settings as typed: read with the parameters' number rule and
// the regional separator, each refusal naming the setting at fault.
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "export/export_settings.h"
#include "export/storm_time.h"

namespace chicago {
namespace {

TEST(ExportSettings, NothingGivenIsThePointStormUnscaledAndUndated)
{
    const TExportSettings s = ParseExportSettings({}, ".");
    EXPECT_EQ(s.step, 0);
    EXPECT_EQ(s.scale, 1);
    EXPECT_FALSE(s.start.has_value());
}

TEST(ExportSettings, ReadWithTheRegionalSeparator)
{
    const TExportSettings s = ParseExportSettings({"5", "1,2", "2026-07-01 14:00"}, ",");
    EXPECT_EQ(s.step, 5);
    EXPECT_EQ(s.scale, 1.2);
    ASSERT_TRUE(s.start.has_value());
    EXPECT_EQ(s.start->year, 2026);
    EXPECT_EQ(s.start->hour, 14);
    EXPECT_EQ(ParseExportSettings({std::nullopt, "1.2", std::nullopt}, ".").scale, 1.2);
}

TEST(ExportSettings, EachRefusalNamesItsSetting)
{
    struct TCase {
        TExportSettingTexts texts;
        const char* separator;
        TExportSetting setting;
    };
    const TCase cases[] = {
        {{"0", {}, {}}, ".", TExportSetting::Step},
        {{"2.5", {}, {}}, ".", TExportSetting::Step},
        {{"2147483648", {}, {}}, ".", TExportSetting::Step},
        {{"five", {}, {}}, ".", TExportSetting::Step},
        {{{}, "0", {}}, ".", TExportSetting::Scale},
        {{{}, "-1", {}}, ".", TExportSetting::Scale},
        {{{}, "1.2", {}}, ",", TExportSetting::Scale},  // "." is no separator there
        {{{}, {}, "2026-02-29 14:00"}, ".", TExportSetting::Start},
        {{{}, {}, "2026-07-01 24:00"}, ".", TExportSetting::Start},
        {{{}, {}, "01/07/2026 14:00"}, ".", TExportSetting::Start},
        // The first setting at fault is the one reported.
        {{"0", "0", "x"}, ".", TExportSetting::Step},
    };
    for (const TCase& c : cases) {
        try {
            ParseExportSettings(c.texts, c.separator);
            ADD_FAILURE() << "accepted: " << c.texts.step.value_or("-") << " " << c.texts.scale.value_or("-") << " "
                          << c.texts.start.value_or("-");
        } catch (const EExportSetting& e) {
            EXPECT_EQ(e.setting(), c.setting) << e.message();
            EXPECT_FALSE(e.message().empty());
        }
    }
    EXPECT_EQ(ParseExportSettings({"2147483647", {}, {}}, ".").step, 2147483647);
}

TEST(ExportSettings, AStartOfTheRightShapeThatIsNoDateIsToldFromAWrongShape)
{
    const struct {
        const char* text;
        TStormTimeProblem problem;
        const char* says;
    } cases[] = {
        {"2026-02-28 14:00", TStormTimeProblem::kNone, nullptr},
        {"2024-02-29T14:00", TStormTimeProblem::kNone, nullptr},
        {"2026-02-30 14:00", TStormTimeProblem::kNoSuchDate, "no such date: '2026-02-30 14:00'"},
        {"2026-02-29 14:00", TStormTimeProblem::kNoSuchDate, "no such date: "},
        {"1900-02-29 00:00", TStormTimeProblem::kNoSuchDate, "no such date: "},
        {"2026-13-01 14:00", TStormTimeProblem::kNoSuchDate, "no such date: "},
        {"0000-01-01 00:00", TStormTimeProblem::kNoSuchDate, "no such date: "},
        {"2026-07-01 24:00", TStormTimeProblem::kNoSuchTime, "no such time of day (00:00 to 23:59): "},
        {"2026-07-01 14:60", TStormTimeProblem::kNoSuchTime, "no such time of day (00:00 to 23:59): "},
        {"01/07/2026 14:00", TStormTimeProblem::kBadShape, "a date and time \"YYYY-MM-DD HH:MM\" is needed: "},
        {"2026-7-1 14:00", TStormTimeProblem::kBadShape, "a date and time \"YYYY-MM-DD HH:MM\" is needed: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StormTimeProblemOf(c.text), c.problem) << c.text;
        if (c.says == nullptr) {
            EXPECT_TRUE(ParseExportSettings({{}, {}, c.text}, ".").start.has_value()) << c.text;
            continue;
        }
        try {
            ParseExportSettings({{}, {}, c.text}, ".");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EExportSetting& e) {
            EXPECT_EQ(e.message().rfind(c.says, 0), 0u) << e.message();
        }
    }
}

TEST(ExportSettings, TheDurationDecidesTheStepAndTheLastDate)
{
    const auto refused = [](const TExportSettings& s, double T) -> std::optional<TExportSetting> {
        try {
            CheckExportSettingsForDuration(s, T);
            return std::nullopt;
        } catch (const EExportSetting& e) {
            return e.setting();
        }
    };
    TExportSettings blocks;
    blocks.step = 5;
    EXPECT_EQ(refused(blocks, 120), std::nullopt);
    EXPECT_EQ(refused(blocks, 122), TExportSetting::Step);
    EXPECT_EQ(refused(blocks, 0), TExportSetting::Step) << "no whole block";

    TExportSettings dated;
    dated.start = TStormTime{9999, 12, 31, 22, 0};
    EXPECT_EQ(refused(dated, 119), std::nullopt);
    EXPECT_EQ(refused(dated, 120), TExportSetting::Start) << "minute 120 is the year 10000";
    EXPECT_EQ(refused(dated, std::numeric_limits<double>::infinity()), std::nullopt);
}

}  // namespace
}  // namespace chicago
