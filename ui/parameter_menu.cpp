#include "ui/parameter_menu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "generate/storm_run.h"
#include "storm/number_text.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/file_dialogs.h"
#include "ui/fit_dialog.h"
#include "ui/formula_dialog.h"
#include "ui/record_dialog.h"
#include "ui/main_form.h"
#include "platform/regional.h"

namespace chicago {

TParameterMenu::TParameterMenu(TMainForm& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("ParameterMenu"));
    OpenFormulaAction = new QAction(QStringLiteral("打开公式文件(&O)…"), &form);
    OpenFormulaAction->setObjectName(QStringLiteral("OpenFormulaAction"));
    OpenFormulaAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    OpenFormulaAction->setShortcutContext(Qt::WindowShortcut);
    connect(OpenFormulaAction, &QAction::triggered, this, &TParameterMenu::AskAndOpenFormula);
    form.addAction(OpenFormulaAction);
    FitFormulaAction = new QAction(QStringLiteral("拟合公式(&F)…"), &form);
    FitFormulaAction->setObjectName(QStringLiteral("FitFormulaAction"));
    connect(FitFormulaAction, &QAction::triggered, this, [this] {
        if (form_.Busy() == nullptr)
            OpenFitDialog(form_);
    });
    HelpAction = MakeHelpAction(form);
    AboutAction = new QAction(QStringLiteral("关于(&A)…"), &form);
    AboutAction->setObjectName(QStringLiteral("AboutAction"));
    connect(AboutAction, &QAction::triggered, this, [this] { ShowAbout(form_); });
    // A formula file dropped on the window opens as 打开公式文件… opens
    // it; not while a storm is computed.
    AcceptFileDrops(
        form, {QStringLiteral("toml")}, [this](const QString& path) { OpenFormulaFile(path.toStdString()); },
        [this] { return form_.Busy() == nullptr; });
    RecordFormulaAction = new QAction(QStringLiteral("从雨量记录编制公式(&R)…"), &form);
    RecordFormulaAction->setObjectName(QStringLiteral("RecordFormulaAction"));
    connect(RecordFormulaAction, &QAction::triggered, this, [this] {
        if (form_.Busy() == nullptr)
            OpenRecordDialog(form_);
    });

    // The right button anywhere on the window but in a field (whose own
    // edit menu stays), and the keys wherever the focus is.
    form.installEventFilter(this);
    for (QWidget* child : form.findChildren<QWidget*>())
        child->installEventFilter(this);
}

TParameterMenu* ParameterMenuOf(const TMainForm& form)
{
    return form.findChild<TParameterMenu*>(QStringLiteral("ParameterMenu"), Qt::FindDirectChildrenOnly);
}

bool TParameterMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            QWidget* at = QApplication::focusWidget();
            if (at == nullptr || at->window() != &form_)
                at = widget;
            OpenContextMenu(at->mapToGlobal(at->rect().center()));
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (qobject_cast<QLineEdit*>(widget) != nullptr && menu->reason() == QContextMenuEvent::Mouse)
            return false;  // the field's own edit menu
        OpenContextMenu(menu->reason() == QContextMenuEvent::Mouse ? menu->globalPos()
                                                                   : widget->mapToGlobal(widget->rect().center()));
        return true;
    }
    return false;
}

void TParameterMenu::FillContextMenu(QMenu& menu)
{
    // While a storm is computed the menu opens, but what would start
    // another command waits.
    const bool idle = form_.Busy() == nullptr;
    menu.addAction(OpenFormulaAction);
    QMenu* recent = menu.addMenu(QString::fromUtf8(kRecentTitle));
    recent->setObjectName(QStringLiteral("RecentFormulaMenu"));
    const QStringList files = RecentFormulas();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString label = QStringLiteral("&%1 %2").arg(i + 1).arg(QString(files[i]).replace('&', "&&"));
        QAction* open = recent->addAction(label);
        connect(open, &QAction::triggered, this, [this, file = files[i]] { OpenFormulaFile(file.toStdString()); });
    }
    recent->setEnabled(idle && !files.isEmpty());
    menu.addAction(FitFormulaAction);
    menu.addAction(RecordFormulaAction);
    OpenFormulaAction->setEnabled(idle);
    FitFormulaAction->setEnabled(idle);
    RecordFormulaAction->setEnabled(idle);
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        OpenFormulaAction->setEnabled(true);
        FitFormulaAction->setEnabled(true);
        RecordFormulaAction->setEnabled(true);
    });
    menu.addSeparator();
    menu.addAction(HelpAction);
    menu.addAction(AboutAction);
}

void TParameterMenu::OpenContextMenu(QPoint globalPos)
{
    // One menu at a time: a window system that turns the Menu key into a
    // menu request as well as a key asks twice.
    if (menu_ != nullptr)
        return;
    menu_ = new QMenu(&form_);
    menu_->setObjectName(QStringLiteral("ParameterMenuPopup"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    FillContextMenu(*menu_);
    menu_->popup(globalPos);
}

void TParameterMenu::AskAndOpenFormula()
{
    if (form_.Busy() != nullptr)
        return;
    const QString chosen =
        AskFileToOpen(&form_, QStringLiteral("打开公式文件"), QString(), QStringLiteral("公式文件 (*.toml);;所有文件 (*)"));
    if (!chosen.isEmpty())
        OpenFormulaFile(chosen.toStdString());
}

void TParameterMenu::OpenFormulaFile(const std::string& path)
{
    if (form_.Busy() != nullptr)
        return;
    std::optional<TFormulaFile> file;
    RunUserCommand([&] { file = ReadFormulaFile(path); });
    if (!file) {
        ForgetFormula(QString::fromStdString(path));
        return;
    }
    RememberFormula(QString::fromStdString(path));
    const std::string separator = RegionalDecimalSeparator();
    std::string pText = form_.FieldText(TStormField::P);
    if (pText.empty() && file->Forms() == std::vector<TFormulaForm>{TFormulaForm::Single} && file->single.size() == 1)
        pText = NumberFieldText(file->single.front().P, separator);
    TFormulaDialog dialog(std::move(*file), pText, separator, &form_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::array<std::string, 4> c = CoefficientTexts(dialog.Resolved(), separator);
    QLineEdit* fields[] = {form_.Value_A, form_.Value_b, form_.Value_c, form_.Value_n, form_.Value_P};
    for (std::size_t i = 0; i < 4; ++i)
        filled_[i] = c[i];
    filled_[4] = dialog.PText();
    for (std::size_t i = 0; i < 5; ++i)
        fields[i]->setText(QString::fromStdString(filled_[i]));
    auto choice = std::make_shared<TFormulaChoice>();
    choice->file = dialog.File();
    choice->form = dialog.Form();
    formula_ = std::move(choice);
}

const TFormulaChoice* TParameterMenu::FormulaOfFields() const { return FormulaOfStorm(FieldTexts(form_)).get(); }

std::shared_ptr<const TFormulaChoice> TParameterMenu::FormulaOfStorm(const TStormTexts& texts) const
{
    if (!formula_)
        return nullptr;
    const std::string* shown[] = {&texts.A, &texts.b, &texts.c, &texts.n, &texts.P};
    for (std::size_t i = 0; i < 5; ++i)
        if (*shown[i] != filled_[i])
            return nullptr;
    return formula_;
}

}  // namespace chicago
