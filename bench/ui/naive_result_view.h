// The result window built the plain way, to measure ours against: a
// QTableWidget filled item by item and a QLineSeries fed point by point
// (before it joins the chart, the kindest order for it).
#pragma once

#include <QWidget>

#include "generate/result_view.h"

class QChartView;
class QLabel;
class QLineSeries;
class QTableWidget;

namespace chicago::bench {

class TNaiveResultForm : public QWidget, public TResultView {
public:
    TNaiveResultForm();

    void SetGridRowCount(std::int32_t count) override;
    void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) override;
    void AddChartPoint(double x, double y) override;
    void SetSummaryText(std::string_view text) override;
    void ShowResultForm() override;
    void ClearChart() override;

    QTableWidget* grid = nullptr;
    QChartView* chartView = nullptr;
    QLineSeries* series = nullptr;
    QLabel* summary = nullptr;
};

}  // namespace chicago::bench
