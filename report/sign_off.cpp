#include "report/sign_off.h"

#include <algorithm>
#include <initializer_list>

#include <QPainter>
#include <QPen>

namespace chicago {

namespace {

constexpr double kRowHeight = 21;     // points, a row of the first page's block
constexpr double kLabelGap = 4;       // points between a label and its line
constexpr double kFieldGap = 14;      // points between two fields of a row
constexpr double kFooterGap = 8;      // the same at the foot of a page

// A field at `left` of `width` (device units) on the baseline: the label,
// then a line to the field's end with the value on it.
void DrawField(QPainter& painter, const QFont& font, double left, double width, double baseline,
               const QString& label, const QString& value)
{
    const double u = kUnitsPerPoint;
    const QFontMetricsF metrics = ReportMetrics(font);
    UseFont(painter, font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(left, baseline), label);
    const double lineLeft = left + metrics.horizontalAdvance(label) + kLabelGap * u;
    const double lineRight = left + width;
    if (lineRight <= lineLeft)
        return;
    QPen pen(Qt::black, 0.5 * u);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const double lineY = baseline + metrics.descent() + 0.8 * u;
    painter.drawLine(QPointF(lineLeft, lineY), QPointF(lineRight, lineY));
    if (value.isEmpty())
        return;
    painter.setPen(Qt::black);
    const double room = lineRight - lineLeft - 2 * u;
    const QFont fitted = FittedFont(font, value, room);
    UseFont(painter, fitted);
    painter.drawText(QPointF(lineLeft + 2 * u, baseline), ReportMetrics(fitted).elidedText(value, Qt::ElideRight, room));
    UseFont(painter, font);
}

struct TField {
    QString label;
    QString value;
    double share;  // of the row's width
};

// The fields side by side across width, each its share less the gaps.
void DrawRow(QPainter& painter, const QFont& font, double left, double width, double baseline,
             std::initializer_list<TField> fields, double gapPoints = kFieldGap)
{
    const double gap = gapPoints * kUnitsPerPoint;
    const double room = width - gap * static_cast<double>(fields.size() - 1);
    double x = left;
    for (const TField& field : fields) {
        const double w = room * field.share;
        DrawField(painter, font, x, w, baseline, field.label, field.value);
        x += w + gap;
    }
}

}  // namespace

QFont FittedFont(const QFont& font, const QString& text, double room)
{
    const double width = ReportMetrics(font).horizontalAdvance(text);
    if (width <= room || width <= 0)
        return font;
    // Down to half the size; a text longer still (hundreds of characters)
    // is cut at the end of its field there.
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * std::max(0.5, room / width * 0.98));
    return smaller;
}

void AddSignOffBlock(TReportDocument& doc, const TSignOff& s, const QFont& font)
{
    const double width = doc.page().ContentWidth();
    const double height = 4 * kRowHeight + 4;
    doc.Add(height, [s, font, width](QPainter& painter, QPointF origin) {
        const double u = kUnitsPerPoint;
        const double w = width * u;
        const double row = kRowHeight * u;
        const double lead = row - 6 * u;  // the baseline within a row
        double y = origin.y() + lead;
        DrawRow(painter, font, origin.x(), w, y, {{QStringLiteral("项目名称"), s.project, 1}});
        y += row;
        DrawRow(painter, font, origin.x(), w, y, {{QStringLiteral("编制单位"), s.organisation, 1}});
        y += row;
        DrawRow(painter, font, origin.x(), w, y,
                {{QStringLiteral("报告编号"), s.number, 0.5}, {QStringLiteral("日期"), s.date, 0.5}});
        y += row;
        DrawRow(painter, font, origin.x(), w, y,
                {{QStringLiteral("编制"), s.preparedBy, 1.0 / 3},
                 {QStringLiteral("校核"), s.checkedBy, 1.0 / 3},
                 {QStringLiteral("审核"), s.approvedBy, 1.0 / 3}});
    }, {.keepWithNext = true});
}

void DrawSignOffLine(QPainter& painter, const QRectF& box, const TSignOff& s, const QFont& font)
{
    const double baseline = box.top() + ReportMetrics(font).ascent() + (box.height() - ReportMetrics(font).height()) / 2;
    DrawRow(painter, font, box.left(), box.width(), baseline,
            {{QStringLiteral("项目"), s.project, 0.27},
             {QStringLiteral("编号"), s.number, 0.18},
             {QStringLiteral("日期"), s.date, 0.16},
             {QStringLiteral("编制"), s.preparedBy, 0.13},
             {QStringLiteral("校核"), s.checkedBy, 0.13},
             {QStringLiteral("审核"), s.approvedBy, 0.13}}, kFooterGap);
}

}  // namespace chicago
