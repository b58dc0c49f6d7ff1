// The pictures and the report draw their text with the program's own face
// where the system has no Chinese one, and refuse, naming the face, where
// that face is missing too: never a picture with blank text.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Result = chicago::testing::TChildRun;

const std::vector<std::string> kStorm = {"1000", "10", "1", "0.5", "10", "120", "0.4"};

// The command line and its picture writer copied into a folder of their
// own, with or without the program's face beside them as installed, run
// under a font configuration that knows only DejaVu: no Chinese face at all.
class WithoutChineseFaces : public chicago::testing::ScratchFolder {
protected:
    void Install(bool withOwnFont)
    {
        fs::create_directories(dir / "bin");
        fs::copy_file(CHICAGO_CLI_PATH, dir / "bin/chicago-storm-cli");
        fs::copy_file(CHICAGO_PLOT_MODULE_PATH, dir / "bin/chicago-storm-plot.so");
        if (withOwnFont) {
            fs::create_directories(dir / "share/chicago-storm/fonts");
            fs::copy_file(CHICAGO_OWN_FONT_PATH, dir / "share/chicago-storm/fonts/wqy-microhei.ttc");
        }
        fs::create_directories(dir / "run");
        fs::create_directories(dir / "font-cache");
        std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                             "<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                             "  <cachedir>"
                                          << (dir / "font-cache").string() << "</cachedir>\n</fontconfig>\n";
    }

    Result Run(const std::vector<std::string>& options, const std::string& locale = "C.UTF-8")
    {
        chicago::testing::TChildOptions child;
        child.workingDirectory = dir / "run";
        child.environment = chicago::testing::LocaleEnvironment(locale);
        child.environment.emplace_back("FONTCONFIG_FILE", (dir / "fonts.conf").string());
        child.environment.emplace_back("QT_QPA_FONTDIR", (dir / "no-fonts").string());
        std::vector<std::string> args = options;
        args.insert(args.end(), kStorm.begin(), kStorm.end());
        return chicago::testing::RunChild(dir / "bin/chicago-storm-cli", args, child);
    }
};

TEST_F(WithoutChineseFaces, APictureOrReportWithoutAnyFaceFailsNamingTheFont)
{
    if (!fs::is_directory("/usr/share/fonts/truetype/dejavu"))
        GTEST_SKIP() << "no DejaVu faces to leave the program";
    Install(false);
    const struct {
        std::vector<std::string> options;
        const char* file;
        const char* locale;
        const char* says;
    } cases[] = {
        {{"--plot", "p.png"}, "p.png", "C.UTF-8",
         "p.png: the text cannot be drawn: the font WenQuanYi Micro Hei (wqy-microhei.ttc) is missing and the "
         "system has no Chinese font.\n"},
        {{"--plot", "p.svg"}, "p.svg", "C.UTF-8", "p.svg: the text cannot be drawn: the font WenQuanYi Micro Hei"},
        {{"--report", "r.pdf"}, "r.pdf", "C.UTF-8", "r.pdf: the text cannot be drawn: the font WenQuanYi Micro Hei"},
        {{"--plot", "p.png"}, "p.png", "zh_CN.UTF-8",
         "p.png: 无法绘制文字：缺少字体 WenQuanYi Micro Hei（wqy-microhei.ttc），系统中也没有中文字体.\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.options, c.locale);
        EXPECT_EQ(r.status, 1) << c.file << ": " << r.err;
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(fs::exists(dir / "run" / c.file)) << c.file;
    }
}

TEST_F(WithoutChineseFaces, TheProgramsOwnFaceDrawsTheTitle)
{
    if (!fs::is_directory("/usr/share/fonts/truetype/dejavu"))
        GTEST_SKIP() << "no DejaVu faces to leave the program";
    Install(true);
    const Result r = Run({"--plot", "p.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage picture(QString::fromStdString((dir / "run/p.png").string()));
    ASSERT_FALSE(picture.isNull());
    // The title, blue, centred at the top: its ink is there.
    int blue = 0;
    for (int y = 0; y < picture.height() / 20; ++y)
        for (int x = picture.width() / 3; x < 2 * picture.width() / 3; ++x) {
            const QColor c = picture.pixelColor(x, y);
            blue += c.blue() > 180 && c.red() < 120 && c.green() < 120;
        }
    EXPECT_GT(blue, 100);
}

}  // namespace
