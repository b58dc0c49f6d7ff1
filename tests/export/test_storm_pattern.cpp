// The blocks' pattern among the export settings, as both front ends read it,
// and the rows it gives the exports.
#include "export/storm_pattern.h"

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "export/export_rows.h"
#include "export/export_settings.h"
#include "storm/nested_storm.h"
#include "storm/series.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

class PatternSettings : public chicago::testing::ScratchFolder {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(PatternSettings, ReadByNameWithTheirStepAndTemplate)
{
    const std::string typical = Write("typical.csv", "minute,depth_mm\n0,1\n10,3\n");
    TExportSettingTexts texts;
    EXPECT_EQ(ParseExportSettings(texts, ".").pattern, TStormPattern::Chicago);

    texts.pattern = "nested";
    TExportSettings s = ParseExportSettings(texts, ".");
    EXPECT_EQ(s.pattern, TStormPattern::Nested);
    EXPECT_EQ(s.step, 1) << "a pattern without a step has 1-minute blocks";
    texts.step = "5";
    EXPECT_EQ(ParseExportSettings(texts, ".").step, 5);

    texts.pattern = "chicago";
    texts.step.reset();
    EXPECT_EQ(ParseExportSettings(texts, ".").step, 0) << "the Chicago pattern is the point storm without a step";

    texts.pattern = "same-frequency";
    texts.templatePath = typical;
    s = ParseExportSettings(texts, ".");
    EXPECT_EQ(s.pattern, TStormPattern::SameFrequency);
    ASSERT_NE(s.stormTemplate, nullptr);
    EXPECT_EQ(s.stormTemplate->name, typical);
    EXPECT_EQ(s.stormTemplate->minutes.size(), 20u);
    EXPECT_NO_THROW(CheckExportSettingsForDuration(s, 20));
}

TEST_F(PatternSettings, EachRefusalNamesItsSetting)
{
    const std::string typical = Write("typical.csv", "minute,depth_mm\n0,1\n10,3\n");
    struct Case {
        std::optional<std::string> step, pattern, templatePath;
        double T;  // 0: refused when read
        TExportSetting setting;
        std::string message;
    };
    const Case cases[] = {
        {{}, "alternating", {}, 0, TExportSetting::Pattern,
         "the pattern is chicago, nested or same-frequency, not 'alternating'"},
        {{}, "same-frequency", {}, 0, TExportSetting::Template, "the same-frequency pattern needs a template CSV"},
        {{}, "nested", typical, 0, TExportSetting::Template, "a template goes with the same-frequency pattern"},
        {{}, "same-frequency", (dir / "none.csv").string(), 0, TExportSetting::Template,
         (dir / "none.csv").string() + ": cannot be read (no such file)"},
        {{}, "same-frequency", dir.string(), 0, TExportSetting::Template, dir.string() + ": cannot be read (a folder)"},
        {{}, "same-frequency", typical, 30, TExportSetting::Template,
         typical + ": the template lasts 20 minutes, shorter than the storm's 30"},
        {{}, "same-frequency", typical, 3e9, TExportSetting::Template,
         typical + ": the template lasts 20 minutes, shorter than the storm's 3000000000"},
        {{}, "same-frequency", typical, 20.5, TExportSetting::Step,
         "the duration T = 20.5 is not a whole number of 1-minute steps"},
        {"3", "nested", {}, 20, TExportSetting::Step, "the duration T = 20 is not a whole number of 3-minute steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TExportSettingTexts texts;
        texts.step = c.step;
        texts.pattern = c.pattern;
        texts.templatePath = c.templatePath;
        try {
            const TExportSettings s = ParseExportSettings(texts, ".");
            ASSERT_NE(c.T, 0) << "read";
            CheckExportSettingsForDuration(s, c.T);
            ADD_FAILURE() << "accepted";
        } catch (const EExportSetting& e) {
            EXPECT_EQ(e.setting(), c.setting);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// The rows of a nested storm are its blocks, each block's mean intensity
// its depth over the step, scaled as any blocks.
TEST(PatternRows, AreThePatternsBlocksScaled)
{
    const TStormParameters p =
        ReadStormParameters(TStormTexts{"1000", "10", "1", "0.5", "10", "120", "0.4"}, nullptr, ".");
    TExportSettings settings;
    settings.pattern = TStormPattern::Nested;
    settings.step = 10;
    settings.scale = 2;
    TExportRows rows(settings);
    rows.Prepare(p, BuildChicagoSeries(p));
    const TBlockSeries blocks = BuildNestedStorm(p, 10).blocks;
    ASSERT_EQ(rows.size(), blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        EXPECT_EQ(rows.Depth()[k], 2 * blocks[k]) << k;
        EXPECT_EQ(rows.Intensity()[k], static_cast<double>(static_cast<long double>(2 * blocks[k]) / 10)) << k;
    }
    EXPECT_EQ(rows.StartMinute(4), 40);
}

TEST(PatternNames, RoundTrip)
{
    for (const TStormPattern p : {TStormPattern::Chicago, TStormPattern::Nested, TStormPattern::SameFrequency})
        EXPECT_EQ(PatternNamed(PatternName(p)), p);
    EXPECT_EQ(PatternNamed("Nested"), std::nullopt);
}

}  // namespace
}  // namespace chicago
