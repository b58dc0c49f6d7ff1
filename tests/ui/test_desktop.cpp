// What the windows offer beside their layouts: the formula files opened
// last, files dropped on the parameter window and the fit dialog, F1 and
// 关于, 打开所在文件夹 and 新建雨型….
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/fit_dialog.h"
#include "ui/formula_dialog.h"
#include "ui/main_form.h"
#include "ui/record_dialog.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"
#include "ui/window_settings.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

using test::TDialogCatcher;
using test::WithDialog;

constexpr const char* kFormula = "[source]\ncity = \"苏州市\"\nauthority = \"苏州市气象局\"\n"
                                 "document = \"苏州市暴雨强度公式\"\nyear = 2025\n"
                                 "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n";

class Desktop : public test::TWithParameterWindow {
protected:
    void SetUp() override
    {
        test::TWithParameterWindow::SetUp();
        OpenWindowSettings()->remove(QStringLiteral("formula/recent"));
        // The overall formula asks for P.
        MainForm->Value_P->setText(QStringLiteral("10"));
        menu_ = ParameterMenuOf(*MainForm);
        ASSERT_NE(menu_, nullptr);
        opened_.clear();
        UrlOpener() = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        ProgramStarter() = [this](const QString& program, const QStringList& arguments) {
            started_ << program;
            started_ << arguments;
            return true;
        };
    }
    void TearDown() override
    {
        UrlOpener() = [](const QUrl&) { return false; };
        ProgramStarter() = [](const QString&, const QStringList&) { return false; };
        test::TWithParameterWindow::TearDown();
    }

    QString WriteFormula(const QString& name, const char* body = kFormula)
    {
        const QString path = FilePath(name.toUtf8().constData());
        std::ofstream(std::filesystem::u8path(path.toStdString()), std::ios::binary) << body;
        return path;
    }

    // A drag of the files (or of plain text) entering, then dropped on widget.
    static bool Drop(QWidget& widget, const QList<QUrl>& urls, const QString& text = {})
    {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        const QPoint at = widget.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &drop);
        return drop.isAccepted();
    }

    QMenu* OpenMenu()
    {
        menu_->OpenContextMenu(MainForm->mapToGlobal(QPoint(10, 10)));
        return menu_->OpenMenu();
    }

    static QMenu* RecentMenu(QMenu& menu)
    {
        for (QAction* action : menu.actions())
            if (action->menu() != nullptr && action->menu()->objectName() == QStringLiteral("RecentFormulaMenu"))
                return action->menu();
        return nullptr;
    }

    TParameterMenu* menu_ = nullptr;
    QList<QUrl> opened_;
    QStringList started_;
};

TEST_F(Desktop, TheRecentFormulasHoldTheLastEightLatestFirstEachOnce)
{
    QStringList written;
    for (int i = 0; i < 10; ++i)
        written << WriteFormula(QStringLiteral("f%1.toml").arg(i));
    for (const QString& path : written)
        RememberFormula(path);
    RememberFormula(written[4]);  // again: to the top, not twice
    QStringList expected{written[4], written[9], written[8], written[7], written[6], written[5], written[3],
                         written[2]};
    for (QString& path : expected)
        path = QDir::toNativeSeparators(path);
    EXPECT_EQ(RecentFormulas(), expected);

    // The menu lists them, numbered; the list is remembered (a new window
    // reads the same settings).
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QMenu* recent = RecentMenu(*menu);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->title(), QStringLiteral("最近打开的公式(&L)"));
    ASSERT_EQ(recent->actions().size(), kRecentFormulaCount);
    EXPECT_EQ(recent->actions()[0]->text(), QStringLiteral("&1 ") + expected[0]);
    EXPECT_EQ(recent->actions()[7]->text(), QStringLiteral("&8 ") + expected[7]);

    // Choosing one opens it as 打开公式文件… does, and puts it first.
    QAction* fourth = recent->actions()[3];
    menu->hide();  // as a click on the entry hides the menu before the entry runs
    TDialogCatcher catcher;
    EXPECT_TRUE(WithDialog<TFormulaDialog>([&] { fourth->trigger(); }, [](TFormulaDialog&) { return true; }));
    menu->close();
    for (const auto& shown : catcher.Shown())
        ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(RecentFormulas().front(), expected[3]);
    EXPECT_TRUE(MainForm->Value_A->text().startsWith(QStringLiteral("3000.823")));  // A(1 + c lg P)
}

TEST_F(Desktop, AnEmptyListIsGreyedAndAFileGoneIsDropped)
{
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(RecentMenu(*menu), nullptr);
    EXPECT_FALSE(RecentMenu(*menu)->isEnabled());
    menu->close();
    QTest::qWait(1);

    const QString path = WriteFormula(QStringLiteral("gone.toml"));
    RememberFormula(path);
    QFile::remove(path);
    TDialogCatcher catcher;
    menu_->OpenFormulaFile(path.toStdString());
    ASSERT_EQ(catcher.Shown().size(), 1u);
    EXPECT_TRUE(RecentFormulas().isEmpty());
}

TEST_F(Desktop, AFormulaFileDroppedOnTheParameterWindowOpens)
{
    const QString path = WriteFormula(QStringLiteral("dropped.toml"));
    // Wherever it lands: on a label, on a field.
    for (QWidget* on : {static_cast<QWidget*>(MainForm->Label[10]), static_cast<QWidget*>(MainForm->Value_T)}) {
        MainForm->Value_A->clear();
        TDialogCatcher catcher;
        EXPECT_TRUE(WithDialog<TFormulaDialog>(
            [&] {
                ASSERT_TRUE(Drop(*on, {QUrl::fromLocalFile(path)}));
                QTest::qWait(20);
            },
            [](TFormulaDialog&) { return true; }))
            << on->objectName().toStdString();
        EXPECT_TRUE(MainForm->Value_A->text().startsWith(QStringLiteral("3000.823")));  // A(1 + c lg P)
        EXPECT_TRUE(catcher.Shown().empty());
    }
    EXPECT_EQ(RecentFormulas().front(), QDir::toNativeSeparators(path));

    // Not a formula file, or two files: the window does not take them; a
    // text dropped into a field is the field's.
    const QString other = WriteFormula(QStringLiteral("table.csv"));
    EXPECT_FALSE(Drop(*MainForm->Label[10], {QUrl::fromLocalFile(other)}));
    EXPECT_FALSE(Drop(*MainForm->Label[10], {QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    MainForm->Value_P->clear();
    EXPECT_TRUE(Drop(*MainForm->Value_P, {}, QStringLiteral("20")));
    EXPECT_EQ(MainForm->Value_P->text(), QStringLiteral("20"));
}

TEST_F(Desktop, ATableDroppedOnTheFitDialogIsTaken)
{
    TFitDialog dialog(".", MainForm);
    dialog.show();
    const QString table = WriteFormula(QStringLiteral("maxima.csv"), "year,max\n2001,50\n");
    EXPECT_TRUE(Drop(*dialog.ReportView, {QUrl::fromLocalFile(table)}));
    QTest::qWait(20);
    EXPECT_EQ(dialog.TableField->text(), QDir::toNativeSeparators(table));
    // Onto the field itself too, in place of its text.
    const QString record = WriteFormula(QStringLiteral("record.txt"), "2001,50\n");
    EXPECT_TRUE(Drop(*dialog.TableField, {QUrl::fromLocalFile(record)}));
    QTest::qWait(20);
    EXPECT_EQ(dialog.TableField->text(), QDir::toNativeSeparators(record));
    EXPECT_FALSE(Drop(*dialog.ReportView, {QUrl::fromLocalFile(WriteFormula(QStringLiteral("a.toml")))}));
    EXPECT_EQ(dialog.TableField->text(), QDir::toNativeSeparators(record));
}

TEST_F(Desktop, ARecordDroppedOnTheRecordDialogIsTaken)
{
    TRecordDialog dialog(".", MainForm);
    dialog.show();
    for (const char* name : {"gorlitz.csv", "gorlitz.CSV.xz", "gorlitz.csv.gz"}) {
        const QString record = WriteFormula(QString::fromUtf8(name), "time,depth_mm\n");
        EXPECT_TRUE(Drop(*dialog.RecordField, {QUrl::fromLocalFile(record)})) << name;
        QTest::qWait(20);
        EXPECT_EQ(dialog.RecordField->text(), QDir::toNativeSeparators(record)) << name;
    }
    EXPECT_FALSE(Drop(*dialog.RecordField, {QUrl::fromLocalFile(WriteFormula(QStringLiteral("a.gz")))}));
}

TEST_F(Desktop, F1OpensTheGuideBesideTheProgramOrSaysWhereItLooked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList kept = UserGuideFolders();
    UserGuideFolders() = {folder.path()};
    {
        TDialogCatcher catcher;
        QTest::keyClick(MainForm->Value_P, Qt::Key_F1);
        ASSERT_EQ(catcher.Shown().size(), 1u);
        EXPECT_TRUE(catcher.Shown()[0].text.contains(QStringLiteral("chicago-storm-guide.html")));
        EXPECT_TRUE(opened_.isEmpty());
    }
    const QString guide = QDir(folder.path()).filePath(QStringLiteral("chicago-storm-guide.html"));
    QFile(guide).open(QIODevice::WriteOnly);
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    {
        TDialogCatcher catcher;
        QTest::keyClick(MainForm->Value_P, Qt::Key_F1);
        EXPECT_TRUE(catcher.Shown().empty());
    }
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(QFileInfo(opened_[0].toLocalFile()), QFileInfo(guide));
    // The result window's F1 and menu entry too.
    ResultForm->HelpAction->trigger();
    EXPECT_EQ(opened_.size(), 2);
    UserGuideFolders() = kept;
}

TEST_F(Desktop, AboutNamesTheVersionLicenceAndSources)
{
    const QString about = AboutText();
    for (const char* part : {CHICAGO_TEST_VERSION, "GPL-3.0", "source.tar.xz"})
        EXPECT_TRUE(about.contains(QString::fromUtf8(part))) << part;
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            seen = box->objectName() == QStringLiteral("AboutBox");
            box->accept();
        }
    });
    menu_->AboutAction->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(Desktop, TheResultWindowOpensTheDataFolderAndStartsTheNextStormApart)
{
    for (auto [field, text] : {std::pair{MainForm->Value_A, "1000"}, {MainForm->Value_b, "10"},
                               {MainForm->Value_c, "1"}, {MainForm->Value_n, "0.5"}, {MainForm->Value_P, "10"},
                               {MainForm->Value_T, "10"}, {MainForm->Value_r, "0.4"}})
        field->setText(QString::fromUtf8(text));
    MainForm->Button1Click();
    ASSERT_TRUE(ResultForm->isVisible());

    QMenu menu;
    ResultForm->FillContextMenu(menu);
    EXPECT_TRUE(menu.actions().contains(ResultForm->OpenFolderAction));
    EXPECT_TRUE(menu.actions().contains(ResultForm->NewStormAction));
    EXPECT_TRUE(ResultForm->NewStormAction->isEnabled());

    ResultForm->OpenFolderAction->trigger();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(QFileInfo(opened_[0].toLocalFile()), QFileInfo(QDir::currentPath()));

    ResultForm->NewStormAction->trigger();
    ASSERT_EQ(started_.size(), 9);
    EXPECT_EQ(started_[0], QCoreApplication::applicationFilePath());
    const std::optional<TStormTexts> texts = FieldsFromArguments(started_.mid(1));
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->A, "1000");
    EXPECT_EQ(texts->T, "10");
    EXPECT_EQ(texts->r, "0.4");
    // This instance keeps its one storm: the parameter window stays hidden.
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(ResultForm->isVisible());

    // The new instance fills its fields from that command line.
    TMainForm next(ResultForm);
    FillFieldsFromArguments(next, started_);
    EXPECT_EQ(next.Value_A->text(), QStringLiteral("1000"));
    EXPECT_EQ(next.Value_n->text(), QStringLiteral("0.5"));
    EXPECT_EQ(next.Value_r->text(), QStringLiteral("0.4"));
    // Without --fields they stay empty; a failure to start is told.
    TMainForm plain(ResultForm);
    FillFieldsFromArguments(plain, {QStringLiteral("chicago-storm")});
    EXPECT_TRUE(plain.Value_A->text().isEmpty());
    ProgramStarter() = [](const QString&, const QStringList&) { return false; };
    TDialogCatcher catcher;
    ResultForm->NewStormAction->trigger();
    EXPECT_EQ(catcher.Shown().size(), 1u);
}

}  // namespace
}  // namespace chicago
