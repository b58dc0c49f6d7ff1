// The result window: the chart of the storm, its two-column table of
// minute and intensity, and the summary line below them.
#pragma once

#include <QMainWindow>

#include "generate/result_view.h"

class QLabel;
class QLineSeries;

namespace chicago {

class TChartView;
class TStringGrid;

class TResultForm : public QMainWindow, public TResultView {
    Q_OBJECT
public:
    explicit TResultForm(QWidget* parent = nullptr);

    // TResultView
    void SetGridRowCount(std::int32_t count) override;
    void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) override;
    void AddChartPoint(double x, double y) override;
    void SetSummaryText(std::string_view text) override;
    void ShowResultForm() override;
    void ClearChart() override;

    // Labels the grid's header row; run once when the window is built.
    void FormCreate();
    // Closing this window ends the application.
    void FormClose();

    QLabel* AllValue = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    TChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;

    static constexpr const char* kCaption = "雨型数据";

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace chicago
