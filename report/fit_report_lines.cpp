#include "report/fit_report_lines.h"

#include <cstdio>

#include <QPainter>

namespace chicago {

void FitReportLine(TReportDocument& doc, const QString& text, double size, bool bold, double indent, bool keepWithNext)
{
    const QFont font = ReportFont(size, bold);
    const double width = doc.page().ContentWidth();
    const double height = size * 1.6;
    doc.Add(
        height,
        [=](QPainter& painter, QPointF origin) {
            UseFont(painter, font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(origin + QPointF(indent * kUnitsPerPoint, 0),
                                    QSizeF((width - indent) * kUnitsPerPoint, height * kUnitsPerPoint)),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        },
        {.keepWithNext = keepWithNext});
}

void FitReportHeading(TReportDocument& doc, const QString& text)
{
    doc.AddSpace(6);
    FitReportLine(doc, text, kFitHeadingSize, false, 0, true);
}

QString FitReportFixed(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return QString::fromLatin1(text);
}

}  // namespace chicago
