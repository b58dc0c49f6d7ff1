#include "report/fit_report.h"

#include <cmath>
#include <cstdio>

#include <QPainter>
#include <QPen>

#include "chart/fit_chart.h"
#include "report/fit_report_lines.h"
#include "report/record_report.h"
#include "report/report_document.h"
#include "report/report_table.h"
#include "report/sign_off.h"

namespace chicago {

namespace {

constexpr double kTitleSize = kFitTitleSize;
constexpr double kBodySize = kFitBodySize;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString Fixed(double value, int decimals) { return FitReportFixed(value, decimals); }

// "+ 1.2" or "- 1.2" for a term after another.
QString Signed(double value, int decimals)
{
    return (value < 0 ? QStringLiteral("- ") : QStringLiteral("+ ")) + Fixed(std::fabs(value), decimals);
}

QString Verdict(const fit::TPrecision& precision)
{
    if (!precision.meanAbsolute)
        return QStringLiteral("无 2–20 年重现期，未检验");
    return precision.Passes() ? QStringLiteral("满足") : QStringLiteral("不满足");
}

void AddTitle(TReportDocument& doc, const std::string& version)
{
    const double width = doc.page().ContentWidth();
    const QFont title = ReportFont(kTitleSize, true);
    const QFont line = ReportFont(kBodySize);
    const QString program = QStringLiteral("芝加哥雨型生成器 chicago-storm-fit %1").arg(Q(version));
    doc.Add(40, [=](QPainter& painter, QPointF origin) {
        const double u = kUnitsPerPoint;
        painter.setPen(Qt::black);
        UseFont(painter, title);
        painter.drawText(QRectF(origin, QSizeF(width * u, 24 * u)), Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("暴雨强度公式拟合报告"));
        UseFont(painter, line);
        painter.drawText(QRectF(origin + QPointF(0, 24 * u), QSizeF(width * u, 12 * u)), Qt::AlignHCenter | Qt::AlignVCenter,
                         program);
        painter.setPen(QPen(Qt::black, 0.8 * u));
        painter.drawLine(origin + QPointF(0, 38 * u), origin + QPointF(width * u, 38 * u));
    });
}

// The sign-off, as the design report carries it: empty fields are lines to
// fill by hand, the date the day the report is made unless given.
TSignOff SignOffOf(const TReportInfo& info, std::int64_t creationTime)
{
    return TSignOff{Q(info.project),   Q(info.organisation), Q(info.preparedBy), Q(info.checkedBy),
                    Q(info.approvedBy), Q(info.number),
                    Q(info.date.empty() ? ReportDate(creationTime) : info.date)};
}

// What the forms were fitted to, and how.
void AddGiven(TReportDocument& doc, const TFitReport& report)
{
    const fit::TTable& table = *report.table;
    QString given = QStringLiteral("资料：%1（%2），%3 个历时 × %4 个重现期")
                        .arg(Q(report.tableName), Q(report.unit))
                        .arg(table.durations.size())
                        .arg(table.periods.size());
    if (!report.source.empty())
        given += QStringLiteral("；") + Q(report.source);
    FitReportLine(doc, given, kBodySize);
    FitReportLine(doc, QStringLiteral("方法：以暴雨强度的最小二乘拟合（固定 b、c 线性化搜索，再以 Levenberg–Marquardt 法精化）；"
                                 "q = 167 i。"),
             kBodySize);
}

// The three forms' coefficients.
void AddForms(TReportDocument& doc, const fit::TFittedForms& forms)
{
    FitReportHeading(doc, QStringLiteral("1  公式与参数"));
    const TOverallFormula& o = forms.overall;
    FitReportLine(doc, QStringLiteral("总公式  q = A(1 + c lg P)/(t + b)^n：A = %1 L/(s·ha)（A1 = %2 mm/min），b = %3，c = %4，n = %5")
                      .arg(Fixed(167 * o.A, 3), Fixed(o.A, 4), Fixed(o.b, 3), Fixed(o.c, 4), Fixed(o.n, 4)),
             kBodySize, false, 6);
    FitReportLine(doc, QStringLiteral("区间参数公式  q = 167·A1/(t + b)^n，A1、b、n = p1 + p2·ln(P - p3)："), kBodySize, false, 6,
             true);
    for (std::size_t k = 0; k < forms.banded.size(); ++k) {
        const TBandFormula& band = forms.banded[k];
        const bool last = k + 1 == forms.banded.size();
        const auto parameter = [](const char* name, const std::array<double, 3>& p) {
            return QStringLiteral("%1 = %2 %3·ln(P %4)")
                .arg(QLatin1String(name), Fixed(p[0], 4), Signed(p[1], 4), Signed(-p[2], 4));
        };
        FitReportLine(doc,
                 QStringLiteral("%1 ≤ P %2 %3：")
                     .arg(Q(fit::ShortNumber(band.P_min)), last ? QStringLiteral("≤") : QStringLiteral("<"),
                          Q(fit::ShortNumber(band.P_max))),
                 kBodySize, false, 18, true);
        FitReportLine(doc, parameter("A1", band.A) + QStringLiteral("；  ") + parameter("b", band.b), kBodySize, false, 30,
                 true);
        FitReportLine(doc, parameter("n", band.n), kBodySize, false, 30);
    }
    FitReportLine(doc, QStringLiteral("单一重现期公式  q = A/(t + b)^n："), kBodySize, false, 6, true);
    {
        TReportTable singles({Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight});
        singles.AddHeaderRow({{QStringLiteral("P（年）")}, {QStringLiteral("A（L/(s·ha)）")}, {QStringLiteral("b")},
                              {QStringLiteral("n")}});
        for (const TSingleFormula& s : forms.single)
            singles.AddRow({Q(fit::ShortNumber(s.P)), Fixed(167 * s.A, 3), Fixed(s.b, 3), Fixed(s.n, 4)});
        singles.AddTo(doc, ReportFont(kBodySize), {.fill = false});
    }
}

// Each form's errors at each period, their means over P = 2-20 and the verdicts.
void AddErrors(TReportDocument& doc, const fit::TTable& table, const fit::TFormsPrecision& precision)
{
    FitReportHeading(doc, QStringLiteral("2  精度检验（绝对均方差 mm/min，相对均方差 %）"));
    {
        TReportTable errors({Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight,
                             Qt::AlignRight, Qt::AlignRight});
        errors.AddHeaderRow({{QStringLiteral("")}, {QStringLiteral("单一重现期"), 2}, {QStringLiteral("区间参数"), 2},
                             {QStringLiteral("总公式"), 2}});
        errors.AddHeaderRow({{QStringLiteral("P（年）")}, {QStringLiteral("绝对")}, {QStringLiteral("相对")},
                             {QStringLiteral("绝对")}, {QStringLiteral("相对")}, {QStringLiteral("绝对")},
                             {QStringLiteral("相对")}});
        const fit::TPrecision* columns[3] = {&precision.single, &precision.banded, &precision.overall};
        for (std::size_t p = 0; p < table.periods.size(); ++p) {
            std::vector<QString> row{Q(fit::ShortNumber(table.periods[p]))};
            for (const fit::TPrecision* c : columns) {
                row.push_back(Fixed(c->periods[p].absolute, 4));
                row.push_back(Fixed(100 * c->periods[p].relative, 2));
            }
            errors.AddRow(row);
        }
        std::vector<QString> mean{QStringLiteral("2–20 平均")};
        std::vector<QString> verdict{QStringLiteral("≤ 0.05 / 5 %")};
        for (const fit::TPrecision* c : columns) {
            mean.push_back(c->meanAbsolute ? Fixed(*c->meanAbsolute, 4) : QStringLiteral("—"));
            mean.push_back(c->meanRelative ? Fixed(100 * *c->meanRelative, 2) : QStringLiteral("—"));
            verdict.push_back(Verdict(*c));
            verdict.push_back(QString());
        }
        errors.AddRow(mean);
        errors.AddRow(verdict);
        errors.AddTo(doc, ReportFont(kBodySize));
    }
}

// The table's points and the overall form's curves.
void AddChart(TReportDocument& doc, const fit::TTable& table, const fit::TFittedForms& forms)
{
    const double width = doc.page().ContentWidth();
    FitReportHeading(doc, QStringLiteral("3  资料点与总公式曲线（双对数坐标）"));
    const double height = 215;
    auto tableCopy = std::make_shared<fit::TTable>(table);
    const TOverallFormula overall = forms.overall;
    const QFont labels = ReportFont(7.5);
    doc.Add(height, [=](QPainter& painter, QPointF origin) {
        const double u = kUnitsPerPoint;
        PaintFitChart(painter, QRectF(origin, QSizeF(width * u, height * u)), *tableCopy,
                      [overall](double t, double P) { return overall.Intensity(t, P); }, u, labels);
    });
}

// The pages, each with its footer: the title, the page and the sign-off line.
std::string Pdf(TReportDocument& doc, const std::string& version, std::int64_t creationTime, const TSignOff& signOff)
{
    const QFont footer = ReportFont(kBodySize);
    const QByteArray pdf = doc.Pdf(
        QStringLiteral("暴雨强度公式拟合报告"), QStringLiteral("chicago-storm-fit ") + Q(version), creationTime,
        [footer, signOff](QPainter& painter, const QRectF& box, int page, int pages) {
            painter.setPen(QPen(QColor(80, 80, 80), 0.4 * kUnitsPerPoint));
            painter.drawLine(box.topLeft(), box.topRight());
            UseFont(painter, footer);
            const QRectF text(box.left(), box.top() + 2 * kUnitsPerPoint, box.width(), kBodySize * 1.4 * kUnitsPerPoint);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("暴雨强度公式拟合报告"));
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
            DrawSignOffLine(painter, text.translated(0, text.height()), signOff, footer);
        });
    return pdf.toStdString();
}

}  // namespace

std::string FitReportPdf(const TFitReport& report, std::int64_t creationTime)
{
    TReportDocument doc;
    AddTitle(doc, report.version);
    const TSignOff signOff = SignOffOf(report.signOff, creationTime);
    AddSignOffBlock(doc, signOff, ReportFont(kBodySize + 1));
    AddGiven(doc, report);
    AddForms(doc, *report.forms);
    AddErrors(doc, *report.table, *report.precision);
    AddChart(doc, *report.table, *report.forms);
    if (report.records)
        AddRecordPages(doc, *report.records, report.station);
    return Pdf(doc, report.version, creationTime, signOff);
}

}  // namespace chicago
