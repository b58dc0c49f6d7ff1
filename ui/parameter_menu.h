// The parameter window's context menu (right button on the window, the
// Menu key, Shift+F10), which leaves the window's layout as it is. Its
// entries are built in one place, FillContextMenu, so that more can join.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QMenu>
#include <QPoint>
#include <QPointer>

#include "formula/formula.h"
#include "storm/parameters.h"

class QAction;

namespace chicago {

class TMainForm;

class TParameterMenu : public QObject {
    Q_OBJECT
public:
    // Made by the window as its child; the menu opens over it.
    explicit TParameterMenu(TMainForm& form);

    void OpenContextMenu(QPoint globalPos);
    void FillContextMenu(QMenu& menu);
    QMenu* OpenMenu() const { return menu_; }

    // 打开公式文件…: asks for the file, then OpenFormulaFile.
    void AskAndOpenFormula();
    // Reads the file (a failure shows the error box, naming the file, the
    // table and the key), shows its source and forms, asks for the form
    // and P and fills A b c n and P with the values the run would use.
    void OpenFormulaFile(const std::string& path);

    // The formula the fields were filled from, as long as A b c n and P
    // hold what it filled; otherwise none (the user typed over them).
    const TFormulaChoice* FormulaOfFields() const;

    // The formula file a storm of these seven texts was made from: the
    // one the fields were last filled from, when its A b c n P are those
    // filled; otherwise none (typed by hand). The run then takes A b c n
    // from it, and the report its source.
    std::shared_ptr<const TFormulaChoice> FormulaOfStorm(const TStormTexts& texts) const;

    QAction* OpenFormulaAction = nullptr;  // 打开公式文件(&O)…, Ctrl+O
    QAction* FitFormulaAction = nullptr;   // 拟合公式(&F)…: the fit dialog
    QAction* RecordFormulaAction = nullptr;  // 从雨量记录编制公式(&R)…: the record dialog
    QAction* HelpAction = nullptr;         // 帮助(&H), F1: the user guide
    QAction* AboutAction = nullptr;        // 关于(&A)…

    // 最近打开的公式: the submenu's title.
    static constexpr const char* kRecentTitle = "最近打开的公式(&L)";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainForm& form_;
    // The open context menu; null once it is closed (it deletes itself).
    QPointer<QMenu> menu_;
    std::shared_ptr<const TFormulaChoice> formula_;
    std::array<std::string, 5> filled_;  // A b c n P as filled
};

// The parameter window's menu; null before the window has one.
TParameterMenu* ParameterMenuOf(const TMainForm& form);

}  // namespace chicago
