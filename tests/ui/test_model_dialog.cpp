// 写入SWMM模型… in the result window: the dialog lists the model's gages,
// shows the lines that will change before it writes, writes the command
// line's bytes, and names the model in the success line; a model it
// refuses stays as it was, with the dialog open.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/model_dialog.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"
#include "ui/success_line.h"
#include "ui_test_support.h"
// After the window helpers, whose testing:: is GoogleTest's.
#include "tests/support/child_process.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

const char* const kStorm[] = {"1000", "10", "1", "0.5", "10", "120", "0.4"};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ModelDialogWindow : public test::TInTempDirectory {
protected:
    void SetUp() override
    {
        test::TInTempDirectory::SetUp();
        forms_ = std::make_unique<TApplicationForms>();
        QLineEdit* fields[] = {MainForm->Value_A, MainForm->Value_b, MainForm->Value_c, MainForm->Value_n,
                               MainForm->Value_P, MainForm->Value_T, MainForm->Value_r};
        for (int i = 0; i < 7; ++i)
            fields[i]->setText(QString::fromUtf8(kStorm[i]));
        MainForm->show();
        MainForm->Button1Click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ResultForm));
        model_ = Slurp(fs::path(CHICAGO_SWMM_MODELS) / "metric.inp");
        std::ofstream(fs::current_path() / "model.inp", std::ios::binary) << model_;
    }
    void TearDown() override
    {
        forms_.reset();
        test::TInTempDirectory::TearDown();
    }
    // Picks the menu's entry and lets `fill` fill the dialog (OK when it
    // returns true); a dialog OK left open goes to `stayed`.
    void Pick(const std::function<bool(TModelDialog&)>& fill, const std::function<void(TModelDialog&)>& stayed = {})
    {
        ResultForm->OpenContextMenu(ResultForm->StringGrid1->mapToGlobal(QPoint(60, 60)));
        QMenu* menu = ResultForm->OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* picked = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("写入SWMM模型")))
                picked = action;
        ASSERT_NE(picked, nullptr);
        EXPECT_TRUE(test::WithDialog<TModelDialog>(
            [&] {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
                QTest::qWait(10);
            },
            fill, stayed));
    }

    std::unique_ptr<TApplicationForms> forms_;
    std::string model_;
};

TEST_F(ModelDialogWindow, ShowsTheChangesThenWritesWhatTheCommandLineWrites)
{
    const std::string path = (fs::current_path() / "model.inp").string();
    Pick([&](TModelDialog& d) {
        d.PathField->setText(QString::fromStdString(path));
        d.ReadModel();
        EXPECT_EQ(d.GageBox->count(), 1);
        EXPECT_EQ(d.GageBox->currentText(), QStringLiteral("RG1"));
        d.StepField->setText(QStringLiteral("5"));
        d.Preview();
        const QString shown = d.ChangesView->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("[RAINGAGES] RG1 set: INTENSITY 0:05 (mm/h)")) ||
                    shown.contains(QStringLiteral("[RAINGAGES] 已设置雨量计 RG1")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("-RG1              INTENSITY 0:05     1.0      TIMESERIES Old5min")));
        EXPECT_TRUE(shown.contains(
            QStringLiteral("+RG1              INTENSITY 0:05     1.0      TIMESERIES Chicago_P10_T120")));
        EXPECT_EQ(Slurp(path), model_) << "nothing written before OK";
        return true;
    });
    const std::string written = Slurp(path);
    EXPECT_NE(written, model_);
    EXPECT_TRUE(ResultForm->SuccessLine->text().contains(QString::fromStdString(path)))
        << ResultForm->SuccessLine->text().toStdString();

    // The command line's bytes for the same storm, step and model.
    const fs::path cli = fs::current_path() / "cli";
    fs::create_directories(cli);
    std::ofstream(cli / "model.inp", std::ios::binary) << model_;
    std::vector<std::string> args = {"--into-inp", "model.inp", "--gage", "RG1", "--step", "5"};
    args.insert(args.end(), std::begin(kStorm), std::end(kStorm));
    testing::TChildOptions child;
    child.workingDirectory = cli;
    const testing::TChildRun run = testing::RunChild(CHICAGO_CLI_PATH, args, child);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(cli / "model.inp"), written);
}

TEST_F(ModelDialogWindow, ARefusedModelStaysAsItWasWithTheDialogOpen)
{
    const fs::path path = fs::current_path() / "model.inp";
    const std::string fileGage = "[RAINGAGES]\nRG1 INTENSITY 0:05 1.0 FILE rain.dat STA MM\n";
    std::ofstream(path, std::ios::binary) << fileGage;
    bool stayed = false;
    const test::TDialogCatcher errors;  // the error box, closed with Return
    Pick(
        [&](TModelDialog& d) {
            d.PathField->setText(QString::fromStdString(path.string()));
            d.ReadModel();
            EXPECT_TRUE(d.ChangesView->toPlainText().contains(QStringLiteral("rain.dat")));
            return true;
        },
        [&](TModelDialog&) { stayed = true; });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(errors.Shown().size(), 1u);
    EXPECT_EQ(Slurp(path), fileGage);
}

}  // namespace
}  // namespace chicago
