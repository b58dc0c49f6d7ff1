// The dialog of 打开公式文件…: the formula file's source and forms, and the
// form and return period to take the storm's A b c n from.
#pragma once

#include <optional>
#include <string>

#include <QDialog>

#include "formula/formula.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace chicago {

class TFormulaDialog : public QDialog {
    Q_OBJECT
public:
    // `pText` fills the return period's field at first (the parameter
    // window's P, or the file's only single row); `decimalSeparator` is the
    // regional one P is typed with.
    TFormulaDialog(TFormulaFile file, const std::string& pText, std::string decimalSeparator,
                   QWidget* parent = nullptr);

    // What was accepted: the form and P, and the coefficients they give.
    TFormulaForm Form() const;
    std::string PText() const;
    const TResolvedFormula& Resolved() const { return resolved_; }
    const TFormulaFile& File() const { return file_; }

    // One line for each form the file holds: its Chinese name, unit and
    // the return periods it covers.
    static QString FormLine(const TFormulaFile& file, TFormulaForm form);

    QLabel* SourceText = nullptr;
    QComboBox* FormBox = nullptr;
    QLineEdit* PField = nullptr;

public slots:
    // Takes the form and P when the file holds P in that form; otherwise
    // the error box says what is wrong and the dialog stays open.
    void accept() override;

private:
    TFormulaFile file_;
    std::string separator_;
    TResolvedFormula resolved_;
};

}  // namespace chicago
