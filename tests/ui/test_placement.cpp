// Where the forms stand on real screens: at their designed places where
// they fit, moved (and made smaller) only as far as the screen's available
// area needs, back where they were after any maximise request; and a
// program that finds no display says so.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui_test_support.h"
// After the window helpers, whose testing:: is GoogleTest's.
#include "tests/support/child_process.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

TEST(FormPlacement, MaximisingTwiceLeavesEachFormWhereItWas)
{
    TApplicationForms forms;
    QMainWindow* const both[] = {MainForm, ResultForm};
    for (QMainWindow* form : both) {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        const QPoint placed = form->pos();
        const QSize size = form->size();
        // The user moves it first: that is where it must come back to.
        form->move(placed + QPoint(-20, -10));
        QTest::qWait(5);
        const QPoint moved = form->pos();
        for (int press = 1; press <= 2; ++press) {
            // As a window manager does: first the form made as large as the
            // screen at its corner, then the maximised state.
            form->setGeometry(form->screen()->availableGeometry());
            QTest::qWait(5);
            form->setWindowState(Qt::WindowMaximized);
            QTest::qWait(20);
            EXPECT_FALSE(form->windowState() & Qt::WindowMaximized) << form->objectName().toStdString();
            EXPECT_EQ(form->pos(), moved) << form->objectName().toStdString() << " after press " << press;
            EXPECT_EQ(form->size(), size) << form->objectName().toStdString() << " after press " << press;
        }
        form->hide();
    }
}

// Run in a child with the screen of the case: both forms shown, each must
// lie wholly on the available area, at its designed place where that fits.
TEST(FormPlacementChild, DISABLED_FormsLieOnTheScreen)
{
    TApplicationForms forms;
    struct TForm {
        QMainWindow* form;
        QPoint designed;
        QSize client;
    };
    const TForm cases[] = {{MainForm, QPoint(197, 124), QSize(661, 382)},
                           {ResultForm, QPoint(196, 163), QSize(662, 455)}};
    for (const TForm& c : cases) {
        c.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form));
        QTest::qWait(10);
        const QRect area = c.form->screen()->availableGeometry();
        const QRect frame = c.form->frameGeometry();
        const std::string name = c.form->objectName().toStdString();
        std::printf("%s: area %dx%d frame %d,%d %dx%d\n", name.c_str(), area.width(), area.height(), frame.x(),
                    frame.y(), frame.width(), frame.height());
        EXPECT_TRUE(area.contains(frame)) << name;
        const QSize outer = frame.size() - c.form->size() + c.client;
        // Each side: the designed place where it fits, else flush with the
        // area's far edge (or its near one, on a screen too small).
        const auto expected = [](int designed, int length, int start, int room) {
            if (length >= room)
                return start;
            return std::min(designed, start + room - length);
        };
        EXPECT_EQ(frame.x(), expected(c.designed.x(), outer.width(), area.x(), area.width())) << name;
        EXPECT_EQ(frame.y(), expected(c.designed.y(), outer.height(), area.y(), area.height())) << name;
        EXPECT_EQ(c.form->size(), c.client.boundedTo(area.size() - (frame.size() - c.form->size()))) << name;
    }
}

TEST(FormPlacement, OnSmallScreensAndScaleFactorsEachFormLiesWhollyOnTheScreen)
{
    struct TScreen {
        int width, height;
        const char* scale;
    };
    // The common laptop and desktop screens at the scales a desktop offers,
    // and one too small for either form even at 1.
    const TScreen screens[] = {{1366, 768, "1"},   {1366, 768, "1.25"},  {1366, 768, "1.5"},
                               {1366, 768, "2"},   {1920, 1080, "1"},    {1920, 1080, "1.25"},
                               {1920, 1080, "1.5"}, {1920, 1080, "2"},   {800, 500, "1"}};
    const fs::path dir = fs::temp_directory_path() / ("chicago-placement-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const TScreen& s : screens) {
        const fs::path config = dir / "screen.json";
        std::ofstream(config) << "{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": " << s.width
                              << ", \"height\": " << s.height << ", \"logicalDpi\": 96}]}";
        testing::TChildOptions options;
        options.environment = {{"CHICAGO_TEST_PLATFORM", "offscreen:configfile=" + config.string()},
                               {"QT_SCALE_FACTOR", s.scale}};
        const testing::TChildRun run =
            testing::RunChild("/proc/self/exe",
                              {"--gtest_also_run_disabled_tests",
                               "--gtest_filter=FormPlacementChild.DISABLED_FormsLieOnTheScreen"},
                              options);
        EXPECT_EQ(run.status, 0) << s.width << "x" << s.height << " at " << s.scale << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    }
    fs::remove_all(dir);
}

// A display number no X server of this machine listens at.
std::string AbsentDisplay()
{
    for (int n = 99;; ++n) {
        const std::string number = std::to_string(n);
        const fs::path socket = fs::path("/tmp/.X11-unix") / ("X" + number);
        const fs::path lock = fs::path("/tmp") / (".X" + number + "-lock");
        if (!fs::exists(socket) && !fs::exists(lock))
            return ":" + number;
    }
}

TEST(NoDisplay, NoneOrOneThatCannotBeOpenedSaysSoInOneLineAndEndsWithStatusOne)
{
    using TEnvironment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    const std::string absent = AbsentDisplay();
    const struct {
        const char* what;
        TEnvironment environment;
    } cases[] = {
        {"no display", {}},
        {"an empty DISPLAY", {{"DISPLAY", ""}}},
        {"a display that is not there", {{"DISPLAY", absent}}},
        {"the X platform named, its display not there", {{"DISPLAY", absent}, {"QT_QPA_PLATFORM", "xcb"}}},
        {"a Wayland socket that is not there",
         {{"WAYLAND_DISPLAY", "chicago-no-such-wayland"}, {"XDG_RUNTIME_DIR", fs::temp_directory_path().string()}}},
        {"an English locale", {{"DISPLAY", absent}, {"LANG", "en_US.UTF-8"}}},
        {"a Chinese locale", {{"DISPLAY", absent}, {"LANG", "zh_CN.UTF-8"}}},
        {"Chinese by LANGUAGE", {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}},
    };
    for (const auto& c : cases) {
        testing::TChildOptions options;
        options.environment = {{"DISPLAY", std::nullopt},     {"WAYLAND_DISPLAY", std::nullopt},
                               {"QT_QPA_PLATFORM", std::nullopt}, {"LANGUAGE", std::nullopt},
                               {"LC_ALL", std::nullopt},          {"LC_MESSAGES", std::nullopt},
                               {"LANG", std::nullopt}};
        for (const auto& [name, value] : c.environment) {
            const auto it = std::find_if(options.environment.begin(), options.environment.end(),
                                         [&](const auto& e) { return e.first == name; });
            if (it != options.environment.end())
                it->second = value;
            else
                options.environment.emplace_back(name, value);
        }
        const testing::TChildRun run = testing::RunChild(CHICAGO_GUI_PATH, {}, options);
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.err;
        // In the user's language, English where it is not Chinese.
        const bool chinese = std::strstr(c.what, "Chinese") != nullptr;
        EXPECT_EQ(run.err, chinese ? "chicago-storm: 找不到显示器：DISPLAY（或 WAYLAND_DISPLAY）须指明一个可打开的"
                                     "显示器；chicago-storm-cli 无需显示器即可算出同样的雨型\n"
                                   : "chicago-storm: no display found: DISPLAY (or WAYLAND_DISPLAY) must name one; "
                                     "chicago-storm-cli computes the same storm without one\n")
            << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

}  // namespace
}  // namespace chicago
