// The design report's dialog: the sign-off fields, kept between runs of the
// program in the user's settings (here the test's own folder).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QLineEdit>

#include "ui/export_dialog.h"
#include "ui/window_settings.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

class ReportDialog : public test::TInTempDirectory {
protected:
    static std::vector<QLineEdit*> Fields(TExportDialog& d)
    {
        return {d.ProjectField,    d.OrganisationField, d.PreparedByField, d.CheckedByField,
                d.ApprovedByField, d.NumberField,       d.DateField,       d.RBasisField};
    }
};

TEST_F(ReportDialog, KeepsTheSignOffOnceAcceptedAndOnlyThen)
{
    const std::vector<QString> values{QStringLiteral("某某路雨水管道工程"), QStringLiteral("某某市政设计院"),
                                      QStringLiteral("张三"),               QStringLiteral("李四"),
                                      QStringLiteral("王五"),               QStringLiteral("JS-17"),
                                      QStringLiteral("2026-12-21"),         QStringLiteral("本地资料")};
    {
        TExportDialog first(TWindowExport::Report, GivenNumber(120, "120"), ".");
        const std::vector<QLineEdit*> fields = Fields(first);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            ASSERT_NE(fields[k], nullptr);
            EXPECT_TRUE(fields[k]->text().isEmpty()) << k;
            fields[k]->setText(QStringLiteral("  ") + values[k] + QStringLiteral(" "));
        }
        first.PathField->setText(QStringLiteral("r.pdf"));
        first.accept();
        EXPECT_EQ(first.result(), QDialog::Accepted);
        const TReportInfo info = first.ReportInfo();
        EXPECT_EQ(info.project, values[0].toStdString()) << "without the spaces around it";
        EXPECT_EQ(info.organisation, values[1].toStdString());
        EXPECT_EQ(info.preparedBy, values[2].toStdString());
        EXPECT_EQ(info.checkedBy, values[3].toStdString());
        EXPECT_EQ(info.approvedBy, values[4].toStdString());
        EXPECT_EQ(info.number, values[5].toStdString());
        EXPECT_EQ(info.date, values[6].toStdString());
        EXPECT_EQ(info.rBasis, values[7].toStdString());
    }
    EXPECT_TRUE(std::filesystem::exists(OpenWindowSettings()->fileName().toStdString()));
    {
        TExportDialog again(TWindowExport::Report, GivenNumber(120, "120"), ".");
        const std::vector<QLineEdit*> fields = Fields(again);
        for (std::size_t k = 0; k < fields.size(); ++k)
            EXPECT_EQ(fields[k]->text(), values[k]) << k;
        fields[0]->setText(QStringLiteral("不保存"));
        again.reject();
    }
    {
        // A dialog that is not accepted keeps nothing; one that is keeps an
        // emptied field empty.
        TExportDialog third(TWindowExport::Report, GivenNumber(120, "120"), ".");
        EXPECT_EQ(third.ProjectField->text(), values[0]);
        third.ProjectField->clear();
        third.PathField->setText(QStringLiteral("r.pdf"));
        third.accept();
    }
    TExportDialog last(TWindowExport::Report, GivenNumber(120, "120"), ".");
    EXPECT_TRUE(last.ProjectField->text().isEmpty());
    EXPECT_EQ(last.CheckedByField->text(), values[3]);

    // A dialog refused for its settings keeps nothing either.
    last.ProjectField->setText(QStringLiteral("不保存"));
    last.PathField->setText(QStringLiteral("r.txt"));
    test::TDialogCatcher catcher;
    last.accept();
    EXPECT_EQ(catcher.Shown().size(), 1u);
    EXPECT_TRUE(TExportDialog(TWindowExport::Report, GivenNumber(120, "120"), ".").ProjectField->text().isEmpty());
}

TEST_F(ReportDialog, OnlyTheReportAsksForTheSignOff)
{
    for (const TWindowExport kind : {TWindowExport::Picture, TWindowExport::Csv, TWindowExport::Swmm,
                                     TWindowExport::IdfTable}) {
        TExportDialog d(kind, GivenNumber(120, "120"), ".");
        EXPECT_EQ(d.ProjectField, nullptr);
        EXPECT_EQ(d.RBasisField, nullptr);
        EXPECT_TRUE(d.ReportInfo().project.empty());
    }
}

}  // namespace
}  // namespace chicago
