#include "ui/result_form.h"

#include <QCloseEvent>
#include <QLabel>

#include "chart/storm_chart.h"
#include "ui/application.h"
#include "ui/chart_view.h"
#include "chart/fonts.h"
#include "ui/form_canvas.h"
#include "ui/main_form.h"
#include "ui/string_grid.h"

namespace chicago {

namespace {
constexpr QSize kClientSize(662, 455);
constexpr QPoint kPosition(196, 163);
}  // namespace

TResultForm::TResultForm(QWidget* parent) : QMainWindow(parent, FormWindowFlags())
{
    setObjectName(QStringLiteral("ResultForm"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(SansFont(11));
    QWidget* canvas = MakeCanvas(*this);

    AllValue = MakeLabel(*canvas, "AllValue", QRect(40, 424, 481, 25), QStringLiteral("降雨历时"),
                         CjkFont(16, true), kNavy);

    StringGrid1 = new TStringGrid(canvas);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(432, 16, 185, 393);
    StringGrid1->setFont(TStringGrid::FitMinuteColumn(SansFont(11)));

    Chart1 = new TChartView(canvas);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(40, 16, 377, 393);
    Series1 = Chart1->Chart()->Series();
    Series1->setObjectName(QStringLiteral("Series1"));

    setTabOrder(StringGrid1, Chart1);
    FitCanvas(*canvas);
    resize(kClientSize);
    move(kPosition);
    StringGrid1->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

void TResultForm::FormCreate()
{
    TGridModel& grid = StringGrid1->Model();
    grid.SetCell(0, 0, "时间(min)");
    grid.SetCell(1, 0, "降雨强度(mm/min)");
    grid.Publish();
}

void TResultForm::SetGridRowCount(std::int32_t count) { StringGrid1->Model().SetRowCount(count); }

void TResultForm::SetGridCell(std::int32_t column, std::int32_t row, std::string_view text)
{
    StringGrid1->Model().SetCell(column, row, text);
}

void TResultForm::AddChartPoint(double x, double y)
{
    TStormChart& chart = *Chart1->Chart();
    // A run adds one point for each grid row below the header, the count
    // set before its first point: room for them all at once.
    if (chart.Points().empty())
        chart.ReservePoints(static_cast<std::size_t>(StringGrid1->Model().RowCount() - 1));
    chart.AddPoint(x, y);
}

void TResultForm::SetSummaryText(std::string_view text)
{
    AllValue->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TResultForm::ShowResultForm()
{
    StringGrid1->Model().Publish();
    Chart1->Chart()->Refresh();
    show();
    raise();
    activateWindow();
}

void TResultForm::ClearChart()
{
    Chart1->Chart()->ClearPoints();
    Chart1->Chart()->Refresh();
}

void TResultForm::FormClose()
{
    if (MainForm)
        MainForm->close();
}

void TResultForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    RefuseMaximise(*this, *event, kClientSize);
}

void TResultForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

}  // namespace chicago
