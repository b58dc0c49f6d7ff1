// Takes the pictures of the two windows shown in the README: types the
// README's storm into the parameter window, saves it, presses the button
// and saves the result window, its context menu, the export and report
// dialogs and a chart saved from it as PNG and PDF.
//
//   chicago-storm-screenshots OUTDIR [SCREEN-NAME]
//
// With SCREEN-NAME only the whole screen is saved, as
// OUTDIR/screen-SCREEN-NAME.png, once the result window is open: how the
// windows stand on a small or scaled screen.
//
// The data file is written into the working directory, as by the program.

#include <cstdio>
#include <functional>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "export/picture_format.h"
#include "ui/export_dialog.h"
#include "ui/model_dialog.h"
#include "ui/string_grid.h"

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui/screenshot_support.h"

namespace {

using chicago::SaveScreenArea;
using chicago::Settle;

// The window as the screen shows it, where there is a screen to read, and
// as the window draws itself otherwise.
bool Save(QWidget& window, const QString& path)
{
    window.raise();
    window.activateWindow();
    Settle();
    QPixmap picture;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The screen around the window, with the frame and title bar that a
        // window manager gives it.
        const QRect frame = window.frameGeometry();
        picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (picture.isNull())
        picture = window.grab();
    return picture.save(path);
}

// Types the README's storm into the parameter window.
void TypeStorm(chicago::TMainForm& main)
{
    const std::pair<QLineEdit*, const char*> fields[] = {
        {main.Value_A, "1000"}, {main.Value_b, "10"}, {main.Value_c, "1"}, {main.Value_n, "0.5"},
        {main.Value_P, "10"},   {main.Value_T, "120"}, {main.Value_r, "0.4"},
    };
    for (const auto& [field, text] : fields)
        QTest::keyClicks(field, QString::fromUtf8(text));
    main.Value_P->setFocus(Qt::TabFocusReason);
}

// The whole screen once the result window is open, and where the window
// stands on it.
bool SaveScreen(chicago::TResultForm& result, const QDir& out, const QString& screenName)
{
    Settle();
    QScreen& screen = *result.screen();
    const QRect whole = screen.geometry();
    std::printf("screen %dx%d (available %dx%d), result window frame at %d,%d size %dx%d\n", whole.width(),
                whole.height(), screen.availableGeometry().width(), screen.availableGeometry().height(),
                result.frameGeometry().x(), result.frameGeometry().y(), result.frameGeometry().width(),
                result.frameGeometry().height());
    return screen.grabWindow(0).save(out.filePath(QStringLiteral("screen-%1.png").arg(screenName)));
}

// The context menu, opened over the table as a right click opens it.
bool SaveContextMenu(chicago::TResultForm& result, const QDir& out)
{
    QScreen& screen = *result.screen();
    result.StringGrid1->SetCurrentRow(49);
    result.OpenContextMenu(result.StringGrid1->viewport()->mapToGlobal(QPoint(110, 150)));
    Settle();
    QMenu* menu = result.OpenMenu();
    if (menu == nullptr || !SaveScreenArea(screen, result.frameGeometry() | menu->frameGeometry(),
                                           out.filePath(QStringLiteral("result-menu.png"))))
        return false;
    menu->close();
    return true;
}

// An export's dialog as it stands over the window, filled in by fill.
bool SaveExportDialog(chicago::TResultForm& result, chicago::TWindowExport kind, const QString& path,
                      const std::function<void(chicago::TExportDialog&)>& fill)
{
    QScreen& screen = *result.screen();
    bool saved = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<chicago::TExportDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        fill(*dialog);
        Settle();
        saved = SaveScreenArea(screen, dialog->frameGeometry(), path);
        dialog->reject();
    });
    result.AskAndSave(kind);
    return saved;
}

// The 写入SWMM模型… dialog over the window, with the example model read and
// its changes shown.
bool SaveModelDialog(chicago::TResultForm& result, const QString& path)
{
    QScreen& screen = *result.screen();
    const QTemporaryDir folder;
    const QString model = folder.filePath(QStringLiteral("two-catchments.inp"));
    if (!QFile::copy(QStringLiteral(CHICAGO_EXAMPLE_MODEL), model))
        return false;
    bool saved = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<chicago::TModelDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->PathField->setText(model);
        dialog->ReadModel();
        dialog->StepField->setText(QStringLiteral("10"));
        dialog->DatesBox->setChecked(true);
        Settle();
        saved = SaveScreenArea(screen, dialog->frameGeometry(), path);
        dialog->reject();
    });
    result.AskAndWriteModel();
    return saved;
}

// The result window, its menu, the SWMM export's, the report's and the
// pattern's dialogs, and the chart saved from it as PNG and as PDF.
bool SaveResultPictures(chicago::TResultForm& result, const QDir& out)
{
    if (!Save(result, out.filePath(QStringLiteral("result-window.png"))) || !SaveContextMenu(result, out))
        return false;
    const bool dialogs =
        SaveExportDialog(result, chicago::TWindowExport::Swmm, out.filePath(QStringLiteral("export-dialog.png")),
                         [](chicago::TExportDialog& dialog) {
                             dialog.StepField->setText(QStringLiteral("5"));
                             dialog.StartField->setText(QStringLiteral("2026-07-01 14:00"));
                             dialog.InlineBox->setChecked(true);
                         }) &&
        SaveExportDialog(result, chicago::TWindowExport::Report, out.filePath(QStringLiteral("report-dialog.png")),
                         [](chicago::TExportDialog& dialog) { dialog.ScaleField->setText(QStringLiteral("1.2")); }) &&
        // The CSV export's dialog with the same-frequency pattern chosen
        // beside the step.
        SaveExportDialog(result, chicago::TWindowExport::Csv, out.filePath(QStringLiteral("pattern-dialog.png")),
                         [](chicago::TExportDialog& dialog) {
                             dialog.StepField->setText(QStringLiteral("5"));
                             dialog.PatternBox->setCurrentIndex(2);
                             dialog.TemplateField->setText(QStringLiteral("典型暴雨-24h.csv"));
                         }) &&
        SaveModelDialog(result, out.filePath(QStringLiteral("model-dialog.png")));
    if (!dialogs)
        return false;
    const QSize size(chicago::kPictureWidth, chicago::kPictureHeight);
    result.SaveChartPicture(out.filePath(QStringLiteral("saved-chart.png")).toStdString(),
                            chicago::TPictureFormat::Png, size);
    result.SaveChartPicture(out.filePath(QStringLiteral("saved-chart.pdf")).toStdString(),
                            chicago::TPictureFormat::Pdf, size);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: chicago-storm-screenshots OUTDIR [SCREEN-NAME]\n");
        return 2;
    }
    const QString screenName = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The dialogs as a first run shows them, whatever the user's settings.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    chicago::SetUpApplication(app);
    chicago::TApplicationForms forms;
    chicago::TMainForm& main = *chicago::MainForm;
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) {
        std::fprintf(stderr, "the parameter window was not shown\n");
        return 1;
    }
    TypeStorm(main);
    if (screenName.isEmpty() && !Save(main, out.filePath(QStringLiteral("parameter-window.png"))))
        return 1;

    QTest::mouseClick(main.Button1, Qt::LeftButton);
    chicago::TResultForm& result = *chicago::ResultForm;
    if (!result.isVisible()) {
        std::fprintf(stderr, "the result window did not open\n");
        return 1;
    }
    if (!QTest::qWaitForWindowExposed(&result)) {
        std::fprintf(stderr, "the result window was not shown\n");
        return 1;
    }
    if (!screenName.isEmpty())
        return SaveScreen(result, out, screenName) ? 0 : 1;
    if (!SaveResultPictures(result, out))
        return 1;
    std::printf("%s\n%s\n", qPrintable(main.windowTitle()), qPrintable(result.windowTitle()));
    return 0;
}
