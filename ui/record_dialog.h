// 从雨量记录编制公式…: the parameter window's dialog that compiles a formula
// from a rain gauge's record, as chicago-storm-fit --records does: it reads
// the record with a progress bar, shows the years, the samples, the
// frequency chart of each duration and the three forms with their
// precision and the peak ratio r, saves the formula file (r in its
// source), and fills the parameter fields, r included.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>
#include <QWidget>

#include "fit/fitting.h"
#include "fit/precision.h"
#include "fit/record_analysis.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace chicago {

class TFitChartView;
class TMainForm;

// One duration's frequency chart: its points, the curve and the band.
class TFrequencyChartView : public QWidget {
public:
    explicit TFrequencyChartView(QWidget* parent = nullptr);
    void Show(const fit::TRecordAnalysis* analysis, std::size_t duration);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const fit::TRecordAnalysis* analysis_ = nullptr;
    std::size_t duration_ = 0;
};

class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    // `decimalSeparator`: the regional one the parameter fields are typed with.
    explicit TRecordDialog(std::string decimalSeparator, QWidget* parent = nullptr);

    static QString Title() { return QStringLiteral("从雨量记录编制公式"); }

    // Reads the record named in RecordField, samples, fits and estimates r;
    // raises EException naming the field or the file at fault, or the form
    // that does not fit, and keeps the last result.
    void Compile();
    // Writes the formula file of the last result; raises EException.
    void Save(const QString& path);
    // A, b, c, n and P of the form and period chosen, then r; none before
    // a result.
    std::optional<std::array<QString, 6>> Fields() const;

    QLineEdit* RecordField = nullptr;
    QLineEdit* DurationsField = nullptr;   // minutes, multiples of the record's step
    QComboBox* SamplingBox = nullptr;      // 年最大值法, 年多个样法
    QComboBox* DistributionBox = nullptr;  // 皮尔逊 III 型, 耿贝尔, 指数分布, GEV
    QComboBox* EstimateBox = nullptr;      // 矩法（GEV：L-矩法）, 适线法
    QLineEdit* CityField = nullptr;
    QLineEdit* AuthorityField = nullptr;
    QPushButton* CompileButton = nullptr;
    QProgressBar* Progress = nullptr;
    QPlainTextEdit* ReportView = nullptr;
    QComboBox* DurationBox = nullptr;  // the frequency chart's duration
    TFrequencyChartView* FrequencyView = nullptr;
    TFitChartView* ChartView = nullptr;
    QComboBox* FormBox = nullptr;    // 总公式, 单一重现期, 区间参数
    QComboBox* PeriodBox = nullptr;  // the table's periods
    QPushButton* SaveButton = nullptr;
    QPushButton* FillButton = nullptr;

private:
    QPushButton* AddInputs(QVBoxLayout& layout);
    void AddResults(QVBoxLayout& layout);
    void AddChoice(QVBoxLayout& layout);
    fit::TRecordRequest Request() const;
    void ShowResult();

    std::string separator_;
    struct TResult {
        fit::TRecordAnalysis analysis;
        fit::TFittedForms forms;
        fit::TFormsPrecision precision;
        std::string text;
        std::string recordName;
    };
    std::unique_ptr<TResult> result_;
};

// Opens the dialog over the parameter window; 填入参数 fills its A, b, c, n,
// P and r fields (T stays as it is).
void OpenRecordDialog(TMainForm& form);

}  // namespace chicago
