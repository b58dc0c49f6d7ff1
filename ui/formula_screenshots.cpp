// Takes the pictures of the formula files' windows for the README: the
// parameter window's context menu, the dialog of 打开公式文件… with the
// Shenzhen file of examples/formulas, and the result window's dialog of
// 导出设计雨型表….
//
//   chicago-storm-formula-screenshots OUTDIR FORMULA-FILE

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ui/application.h"
#include "ui/design_table_dialog.h"
#include "ui/formula_dialog.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"
#include "ui/screenshot_support.h"

using chicago::SaveScreenArea;
using chicago::Settle;

namespace {

// The menu, opened by a right click on the formula.
bool SaveParameterMenu(chicago::TMainForm& main, QScreen& screen, const QDir& out)
{
    chicago::TParameterMenu& menu = *chicago::ParameterMenuOf(main);
    menu.OpenContextMenu(main.Label[10]->mapToGlobal(QPoint(60, 10)));
    Settle();
    if (menu.OpenMenu() == nullptr ||
        !SaveScreenArea(screen, main.frameGeometry() | menu.OpenMenu()->frameGeometry(),
                        out.filePath(QStringLiteral("parameter-menu.png"))))
        return false;
    menu.OpenMenu()->close();
    Settle();
    return true;
}

// The dialog of 打开公式文件… with the file, then the parameter window it
// filled.
bool SaveFormulaDialog(chicago::TMainForm& main, QScreen& screen, const QDir& out, const std::string& formula)
{
    bool formulaSaved = false;
    QTimer::singleShot(600, [&] {
        auto* dialog = qobject_cast<chicago::TFormulaDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->PField->setText(QStringLiteral("2"));
        Settle();
        Settle();
        formulaSaved = SaveScreenArea(screen, dialog->frameGeometry(), out.filePath(QStringLiteral("formula-dialog.png")));
        dialog->accept();
    });
    chicago::ParameterMenuOf(main)->OpenFormulaFile(formula);
    if (!formulaSaved)
        return false;
    Settle();
    return SaveScreenArea(screen, main.frameGeometry(), out.filePath(QStringLiteral("parameter-window-filled.png")));
}

// The result window's dialog of 导出设计雨型表….
bool SaveDesignTableDialog(chicago::TMainForm& main, QScreen& screen, const QDir& out)
{
    main.Button1Click();
    chicago::TResultForm& result = *chicago::ResultForm;
    if (!QTest::qWaitForWindowExposed(&result))
        return false;
    Settle();
    bool tableSaved = false;
    QTimer::singleShot(600, [&] {
        auto* dialog = qobject_cast<chicago::TDesignTableDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->PeriodsField->setText(QStringLiteral("2,5"));
        Settle();
        Settle();
        tableSaved =
            SaveScreenArea(screen, dialog->frameGeometry(), out.filePath(QStringLiteral("design-table-dialog.png")));
        dialog->reject();
    });
    result.AskAndSaveDesignTable();
    return tableSaved;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: chicago-storm-formula-screenshots OUTDIR FORMULA-FILE\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::string formula = argv[2];
    chicago::SetUpApplication(app);
    chicago::TApplicationForms forms;
    chicago::TMainForm& main = *chicago::MainForm;
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    QTest::keyClicks(main.Value_T, QStringLiteral("180"));
    QTest::keyClicks(main.Value_r, QStringLiteral("0.4"));
    main.Value_P->setFocus(Qt::TabFocusReason);
    Settle();
    QScreen& screen = *main.screen();
    const bool saved = SaveParameterMenu(main, screen, out) && SaveFormulaDialog(main, screen, out, formula) &&
                       SaveDesignTableDialog(main, screen, out);
    return saved ? 0 : 1;
}
