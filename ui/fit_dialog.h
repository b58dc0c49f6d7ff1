// 拟合公式…: the parameter window's dialog that fits the three forms to a
// city's table (or to annual maxima), shows their coefficients, errors and
// chart, saves the formula file, and fills the parameter fields from the
// form and return period chosen.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>
#include <QWidget>

#include "fit/fitting.h"
#include "fit/precision.h"
#include "fit/table.h"
#include "formula/formula.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace chicago {

class TMainForm;

// The table's points against one form's curves.
class TFitChartView : public QWidget {
public:
    explicit TFitChartView(QWidget* parent = nullptr);
    void Show(const fit::TTable* table, std::function<double(double t, double P)> form);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const fit::TTable* table_ = nullptr;
    std::function<double(double, double)> form_;
};

class TFitDialog : public QDialog {
    Q_OBJECT
public:
    // `decimalSeparator`: the regional one the parameter fields are typed with.
    explicit TFitDialog(std::string decimalSeparator, QWidget* parent = nullptr);

    static QString Title() { return QStringLiteral("拟合公式"); }

    // Reads the table named in TableField and fits; raises EException naming
    // the field or the file at fault, or the form that does not fit.
    void Fit();
    // Writes the formula file of the last fit; raises EException on failure.
    void Save(const QString& path);
    // The texts for A, b, c, n and P of the form and period chosen, with
    // the regional separator; none before a fit.
    std::optional<std::array<QString, 5>> Fields() const;

    QLineEdit* TableField = nullptr;
    QComboBox* KindBox = nullptr;          // 深度 mm, 强度 mm/min, q L/(s·ha), 年最大值 mm
    QComboBox* DistributionBox = nullptr;  // for annual maxima
    QLineEdit* BandsField = nullptr;       // empty: one band
    QLineEdit* CityField = nullptr;
    QLineEdit* AuthorityField = nullptr;
    QPushButton* FitButton = nullptr;
    QPlainTextEdit* ReportView = nullptr;
    TFitChartView* ChartView = nullptr;
    QComboBox* FormBox = nullptr;    // 总公式, 单一重现期, 区间参数
    QComboBox* PeriodBox = nullptr;  // the table's periods
    QPushButton* SaveButton = nullptr;
    QPushButton* FillButton = nullptr;

private:
    QPushButton* AddInputs(QVBoxLayout& layout);
    void AddResults(QVBoxLayout& layout);
    void AddChoice(QVBoxLayout& layout);
    void Browse();
    void ShowForm();
    void GiveTheReportRoom();
    std::function<double(double, double)> FormFunction() const;

    std::string separator_;
    struct TFit {
        fit::TTable table;
        fit::TFittedForms forms;
        fit::TFormsPrecision precision;
        std::string text;
        std::string tableName;
    };
    std::unique_ptr<TFit> fit_;
};

// What the fit dialog and the record dialog share:
// the form chosen (0 overall, 1 single, 2 banded) as i(t, P) in mm/min;
std::function<double(double t, double P)> FormCurve(const fit::TFittedForms& forms, int form);
// the texts for A, b, c, n and P of that form at periods[period], with the
// regional separator (none for no period, or a P no band holds);
std::optional<std::array<QString, 5>> FormFields(const fit::TFittedForms& forms, const std::vector<double>& periods,
                                                 int form, int period, const std::string& separator);
// the shortest text that reads back as v, with that separator;
QString Shortest(double v, const std::string& separator);
// a formula file written whole (EException naming it on failure);
void WriteFormulaText(const QString& path, const std::string& toml);
// the source checked before either writes it: a formula file names who
// published its formula, as the reading of it asks (EException for an
// empty city or authority, naming its field: "城市: ", authorityCaption);
void CheckSourceNamed(const TFormulaFileSource& source, const char* authorityCaption);
// the row the dialogs end with: the form and period to fill in, and
// 保存公式文件… (which asks for the file and calls save), 填入参数 (accepts
// the dialog) and 关闭 (rejects it), laid into layout; Save and fill wait
// for a result;
struct TFormButtons {
    QComboBox* form = nullptr;
    QComboBox* period = nullptr;
    QPushButton* save = nullptr;
    QPushButton* fill = nullptr;
};
TFormButtons AddFormButtons(QDialog& dialog, QVBoxLayout& layout, std::function<void(const QString& path)> save);
// a read-only view of a fit's account, in the system's fixed face.
QPlainTextEdit* NewAccountView(QWidget* parent);

// Opens the dialog over the parameter window; 填入参数 fills its A, b, c, n
// and P fields (T and r stay as they are).
void OpenFitDialog(TMainForm& form);

}  // namespace chicago
