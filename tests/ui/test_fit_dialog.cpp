// 拟合公式…: the dialog reads a table, fits, shows the forms, saves the
// formula file and fills the parameter fields.
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "fit/formula_text.h"
#include "formula/forms.h"
#include "platform/errors.h"
#include "ui/fit_dialog.h"
#include "ui/main_form.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

class FitDialog : public test::TInTempDirectory {
protected:
    // Suzhou 2025's formula as its report's table prints it, mm/min.
    void WriteSuzhou(const char* name)
    {
        const TOverallFormula suzhou{TFormulaUnit::MillimetresPerMinute, 17.969, 18.415, 1.24, 0.785};
        std::ofstream csv(FilePath(name).toStdString());
        csv << "duration_min,P2,P3,P5,P10,P20,P30,P50,P100\n";
        for (const double t : {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180}) {
            csv << t;
            for (const double P : {2, 3, 5, 10, 20, 30, 50, 100}) {
                char cell[32];
                std::snprintf(cell, sizeof cell, ",%.3f", std::round(suzhou.Intensity(t, P) * 1000) / 1000);
                csv << cell;
            }
            csv << "\n";
        }
    }
};

TEST_F(FitDialog, FitsShowsAndGivesTheFieldsOfTheFormChosen)
{
    WriteSuzhou("suzhou.csv");
    TFitDialog dialog(",");
    dialog.TableField->setText(FilePath("suzhou.csv"));
    dialog.KindBox->setCurrentIndex(1);  // mm/min
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
    EXPECT_FALSE(dialog.Fields());
    dialog.Fit();
    EXPECT_TRUE(dialog.SaveButton->isEnabled());
    EXPECT_TRUE(dialog.FillButton->isEnabled());
    const QString report = dialog.ReportView->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("Overall (总公式)"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("overall: mean absolute error 0.0003 mm/min")));
    ASSERT_EQ(dialog.PeriodBox->count(), 8);

    // The overall form, with the regional separator.
    dialog.FormBox->setCurrentIndex(0);
    dialog.PeriodBox->setCurrentIndex(2);  // P = 5
    auto fields = dialog.Fields();
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[0], QStringLiteral("2999,225218"));
    EXPECT_EQ((*fields)[2], QStringLiteral("1,239966"));
    EXPECT_EQ((*fields)[4], QStringLiteral("5"));
    // The single row of P = 5 (c = 0), and the banded form at P = 5.
    dialog.FormBox->setCurrentIndex(1);
    fields = dialog.Fields();
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[2], QStringLiteral("0"));
    EXPECT_TRUE((*fields)[0].startsWith(QStringLiteral("5604,")));
    dialog.FormBox->setCurrentIndex(2);
    fields = dialog.Fields();
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[2], QStringLiteral("0"));
    // Those values give the table's intensities back, within the banded
    // form's own error there (a few thousandths at the shortest duration).
    const auto number = [&](int k) { return QString((*fields)[k]).replace(',', '.').toDouble(); };
    const TOverallFormula suzhou{TFormulaUnit::MillimetresPerMinute, 17.969, 18.415, 1.24, 0.785};
    for (const double t : {5.0, 60.0, 180.0})
        EXPECT_NEAR(number(0) / 167 / std::pow(t + number(1), number(3)), suzhou.Intensity(t, 5), 0.005) << t;
}

TEST_F(FitDialog, SavesTheFormulaFileWithTheSource)
{
    WriteSuzhou("suzhou.csv");
    TFitDialog dialog(".");
    dialog.TableField->setText(FilePath("suzhou.csv"));
    dialog.KindBox->setCurrentIndex(1);
    dialog.CityField->setText(QStringLiteral("苏州市"));
    dialog.Fit();
    // Without its authority the file would be one the parameter window
    // refuses to read: nothing is written.
    try {
        dialog.Save(FilePath("suzhou.toml"));
        ADD_FAILURE() << "saved a formula file without its authority";
    } catch (const EException& e) {
        EXPECT_EQ(e.message(), "发布单位: 须填写：公式文件注明其公式的来源");
    }
    EXPECT_FALSE(QFileInfo::exists(FilePath("suzhou.toml")));
    dialog.AuthorityField->setText(QStringLiteral("苏州市气象局"));
    dialog.Save(FilePath("suzhou.toml"));
    const std::string toml = ReadFile("suzhou.toml");
    EXPECT_EQ(toml.rfind("# 由芝加哥雨型生成器按 suzhou.csv 拟合。\n\n[source]\ncity = \"苏州市\"\n", 0), 0u) << toml;
    EXPECT_NE(toml.find("document = \"由芝加哥雨型生成器拟合（suzhou.csv）\"\n"), std::string::npos) << toml;
    EXPECT_NE(toml.find("[overall]            # q = A(1 + c lg P)/(t + b)^n\nunit = \"L/(s·ha)\"\nA = 2999.225218\n"),
              std::string::npos);
    EXPECT_NE(toml.find("#   banded: mean absolute error"), std::string::npos);
}

TEST_F(FitDialog, ABadTableIsNamedAndKeepsTheLastFit)
{
    WriteSuzhou("suzhou.csv");
    std::ofstream(FilePath("bad.csv").toStdString()) << "P,d5,d10,d20,d40\n2,1,x,3,4\n";
    TFitDialog dialog(".");
    dialog.KindBox->setCurrentIndex(1);
    dialog.TableField->setText(FilePath("suzhou.csv"));
    dialog.Fit();
    const QString report = dialog.ReportView->toPlainText();
    dialog.TableField->setText(FilePath("bad.csv"));
    try {
        dialog.Fit();
        FAIL() << "no error";
    } catch (const EException& e) {
        EXPECT_EQ(e.message(), "表格文件: bad.csv: row 2, column 3 (d10): 'x' is not a number");
    }
    dialog.TableField->setText(QString());
    EXPECT_THROW(dialog.Fit(), EException);
    EXPECT_EQ(dialog.ReportView->toPlainText(), report);
    EXPECT_EQ(dialog.PeriodBox->count(), 8);
    EXPECT_FALSE(FileExists("suzhou.toml"));
}

// The dialog's own refusals name the field and say what is wrong in
// Chinese; the system's reason for a file that cannot be written comes
// after it, in Chinese too, from Qt's catalog.
TEST_F(FitDialog, ItsOwnRefusalsAreChineseNamingTheField)
{
    const auto chinese = [](const std::string& text) {
        const QString shown = QString::fromStdString(text);
        return std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
    };
    const auto refused = [&](const std::function<void()>& action, const char* caption) {
        try {
            action();
            ADD_FAILURE() << "no error: " << caption;
        } catch (const EException& e) {
            EXPECT_EQ(e.message().rfind(caption, 0), 0u) << e.message();
            EXPECT_TRUE(chinese(e.message().substr(std::string(caption).size()))) << e.message();
        }
    };
    TFitDialog dialog(".");
    dialog.KindBox->setCurrentIndex(1);
    refused([&] { dialog.Fit(); }, "表格文件: ");
    dialog.TableField->setText(FilePath("missing.csv"));
    refused([&] { dialog.Fit(); }, "表格文件: ");
    dialog.TableField->setText(FilePath(""));  // the folder itself
    refused([&] { dialog.Fit(); }, "表格文件: ");
    refused([&] { dialog.Save(FilePath("suzhou.toml")); }, "拟合: ");
    WriteSuzhou("suzhou.csv");
    dialog.TableField->setText(FilePath("suzhou.csv"));
    dialog.Fit();
    refused([&] { dialog.Save(FilePath("suzhou.toml")); }, "城市: ");
    dialog.CityField->setText(QStringLiteral("苏州市"));
    dialog.AuthorityField->setText(QStringLiteral("苏州市气象局"));
    refused([&] { dialog.Save(FilePath("missing/suzhou.toml")); }, "文件: ");
    EXPECT_FALSE(FileExists("missing"));
}

TEST_F(FitDialog, FillFillsTheParameterWindowsFiveFieldsOfTheFormula)
{
    WriteSuzhou("suzhou.csv");
    TMainForm form;
    form.Value_T->setText(QStringLiteral("120"));
    form.Value_r->setText(QStringLiteral("0.4"));
    const QString path = FilePath("suzhou.csv");
    // Works the dialog once the event loop of its exec runs.
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<TFitDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TableField->setText(path);
        dialog->KindBox->setCurrentIndex(1);
        dialog->FitButton->click();
        dialog->FormBox->setCurrentIndex(1);
        dialog->PeriodBox->setCurrentIndex(3);  // P = 10
        dialog->FillButton->click();
    });
    OpenFitDialog(form);
    EXPECT_TRUE(form.Value_A->text().startsWith(QStringLiteral("6719")));
    EXPECT_EQ(form.Value_c->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Value_P->text(), QStringLiteral("10"));
    EXPECT_EQ(form.Value_T->text(), QStringLiteral("120"));
    EXPECT_EQ(form.Value_r->text(), QStringLiteral("0.4"));
}

}  // namespace
}  // namespace chicago
