#include "naive_result_view.h"

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QValueAxis>

namespace chicago::bench {

TNaiveResultForm::TNaiveResultForm()
{
    setWindowTitle(QStringLiteral("雨型数据"));
    resize(662, 455);
    grid = new QTableWidget(100, 2, this);
    grid->setGeometry(432, 16, 185, 393);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 65);
    grid->setColumnWidth(1, 100);
    grid->verticalHeader()->setDefaultSectionSize(25);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    series = new QLineSeries;
    QPen pen(Qt::red);
    pen.setWidth(3);
    series->setPen(pen);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("芝加哥暴雨曲线"));
    chart->legend()->hide();
    chartView = new QChartView(chart, this);
    chartView->setGeometry(40, 16, 377, 393);

    summary = new QLabel(this);
    summary->setGeometry(40, 424, 481, 25);
}

void TNaiveResultForm::SetGridRowCount(std::int32_t count) { grid->setRowCount(std::max(count, 1)); }

void TNaiveResultForm::SetGridCell(std::int32_t column, std::int32_t row, std::string_view text)
{
    grid->setItem(row, column,
                  new QTableWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

void TNaiveResultForm::AddChartPoint(double x, double y) { series->append(x, y); }

void TNaiveResultForm::SetSummaryText(std::string_view text)
{
    summary->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TNaiveResultForm::ShowResultForm()
{
    // The series joins the chart only now: fed point by point while in the
    // chart, every point would redraw the whole line (quadratic time).
    QChart* chart = chartView->chart();
    if (!series->chart()) {
        chart->addSeries(series);
        chart->createDefaultAxes();
    }
    // The axes take the series' extent.
    const QList<QPointF> points = series->points();
    if (!points.isEmpty()) {
        double lo = points.front().y(), hi = lo;
        for (const QPointF& p : points) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
        chart->axes(Qt::Horizontal).front()->setRange(points.front().x(), points.back().x());
        chart->axes(Qt::Vertical).front()->setRange(lo, hi);
    }
    show();
    raise();
}

void TNaiveResultForm::ClearChart() { series->clear(); }

}  // namespace chicago::bench
