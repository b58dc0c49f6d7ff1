// 从雨量记录编制公式…: the dialog reads a record with its progress, shows the
// years, samples, curves and forms, saves the formula file with r and fills
// the parameter fields, r included.
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/errors.h"
#include "tests/fit/made_record.h"
#include "ui/main_form.h"
#include "ui/record_dialog.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

class RecordDialog : public test::TInTempDirectory {
protected:
    void WriteRecord(const char* name, int years = 12)
    {
        std::ofstream(FilePath(name).toStdString(), std::ios::binary) << fit::testing::MadeRecord(years);
    }
    static void Choose(TRecordDialog& dialog, const QString& path)
    {
        dialog.RecordField->setText(path);
        dialog.DurationsField->setText(QStringLiteral("10,20,30,60,90,120,180"));
    }
};

TEST_F(RecordDialog, CompilesShowsTheRecordAndGivesTheFieldsWithR)
{
    WriteRecord("r.csv");
    TRecordDialog dialog(",");
    Choose(dialog, FilePath("r.csv"));
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
    EXPECT_FALSE(dialog.Fields());
    dialog.Compile();
    EXPECT_EQ(dialog.Progress->value(), 100);
    EXPECT_TRUE(dialog.SaveButton->isEnabled());
    const QString report = dialog.ReportView->toPlainText();
    for (const char* expected : {"12 of 12 years used.", "warning: r.csv: 12 years used", "d180", "r = Σ t·r_t / Σ t",
                                 "Overall (总公式)", "Precision (2014 guideline"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected << "\n" << report.toStdString();
    EXPECT_EQ(dialog.DurationBox->count(), 7);
    ASSERT_EQ(dialog.PeriodBox->count(), 8);
    dialog.FormBox->setCurrentIndex(1);  // single
    dialog.PeriodBox->setCurrentIndex(3);  // P = 10
    const auto fields = dialog.Fields();
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[2], QStringLiteral("0"));
    EXPECT_EQ((*fields)[4], QStringLiteral("10"));
    dialog.CityField->setText(QStringLiteral("某市"));
    dialog.AuthorityField->setText(QStringLiteral("某市气象局"));
    dialog.Save(FilePath("r.toml"));
    const std::string toml = ReadFile("r.toml");
    EXPECT_NE(toml.find("city = \"某市\""), std::string::npos) << toml;
    EXPECT_NE(toml.find("duration_min = [30, 60, 90, 120, 150, 180]\nyears = [12, 12, 12, 12, 12, 12]"),
              std::string::npos);
    // r as the file writes it (4 decimals), with the regional comma; the
    // storms' r_180 is the middle of their seventh 10-minute row of 18.
    const std::size_t at = toml.find("\nr = ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(QString((*fields)[5]).replace(',', '.').toDouble(), std::stod(toml.substr(at + 5, 6)));
    EXPECT_TRUE((*fields)[5].startsWith(QStringLiteral("0,")));
    EXPECT_NE(report.indexOf(QStringLiteral("d180     12    0.3611    0.0000")), -1);
}

TEST_F(RecordDialog, ABadRecordIsNamedAndKeepsTheLastResult)
{
    WriteRecord("r.csv");
    std::ofstream(FilePath("bad.csv").toStdString()) << "time,depth_mm\n2001-01-01 00:00,0\n2001-01-01 00:10,-1\n";
    TRecordDialog dialog(".");
    Choose(dialog, FilePath("r.csv"));
    dialog.Compile();
    const QString report = dialog.ReportView->toPlainText();
    dialog.RecordField->setText(FilePath("bad.csv"));
    try {
        dialog.Compile();
        FAIL() << "no error";
    } catch (const EException& e) {
        EXPECT_EQ(e.message(), "雨量记录: bad.csv, line 3: the depth '-1' is negative");
    }
    dialog.RecordField->setText(FilePath("r.csv"));
    dialog.DurationsField->setText(QStringLiteral("10,20,15,30"));
    EXPECT_THROW(dialog.Compile(), EException);
    EXPECT_EQ(dialog.ReportView->toPlainText(), report);
    EXPECT_EQ(dialog.PeriodBox->count(), 8);
    EXPECT_FALSE(FileExists("r.toml"));
}

// The dialog's own refusals name the field and say what is wrong in
// Chinese.
TEST_F(RecordDialog, ItsOwnRefusalsAreChineseNamingTheField)
{
    WriteRecord("r.csv");
    const struct {
        const char* record;
        const char* durations;
        const char* caption;
    } cases[] = {
        {"", "10,20,30,60", "雨量记录: "},
        {"r.csv", "10,20,x,60", "历时: "},
        {"r.csv", "10,20,15,60", "历时: "},
        {"r.csv", "10,20,30", "历时: "},
    };
    for (const auto& c : cases) {
        TRecordDialog dialog(".");
        dialog.RecordField->setText(c.record[0] ? FilePath(c.record) : QString());
        dialog.DurationsField->setText(QString::fromUtf8(c.durations));
        try {
            dialog.Compile();
            ADD_FAILURE() << "no error: " << c.durations;
        } catch (const EException& e) {
            const QString shown = QString::fromStdString(e.message());
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.caption))) << e.message();
            const QString said = shown.mid(static_cast<qsizetype>(QString::fromUtf8(c.caption).size()));
            EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](QChar ch) { return ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF; }))
                << e.message();
        }
    }
    TRecordDialog dialog(".");
    try {
        dialog.Save(FilePath("r.toml"));
        ADD_FAILURE() << "saved without a formula";
    } catch (const EException& e) {
        EXPECT_EQ(e.message().rfind("编制: ", 0), 0u) << e.message();
    }
    EXPECT_FALSE(FileExists("r.toml"));
}

TEST_F(RecordDialog, FillFillsTheParameterWindowsSixFieldsRIncluded)
{
    WriteRecord("r.csv");
    TMainForm form;
    form.Value_T->setText(QStringLiteral("120"));
    form.Value_r->setText(QStringLiteral("0.5"));
    const QString path = FilePath("r.csv");
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<TRecordDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Choose(*dialog, path);
        dialog->CompileButton->click();
        dialog->FormBox->setCurrentIndex(0);
        dialog->PeriodBox->setCurrentIndex(2);  // P = 5
        dialog->FillButton->click();
    });
    OpenRecordDialog(form);
    EXPECT_EQ(form.Value_P->text(), QStringLiteral("5"));
    EXPECT_NE(form.Value_c->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Value_T->text(), QStringLiteral("120"));
    // r, with the separator the window's fields are typed with.
    EXPECT_EQ(QString(form.Value_r->text()).replace(',', '.'), QStringLiteral("0.381"));
}

}  // namespace
}  // namespace chicago
