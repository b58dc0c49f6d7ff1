#include "report/report_text.h"

#include <algorithm>

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QTextLayout>

namespace chicago {

std::shared_ptr<QTextLayout> WrappedText(const QString& text, const QFont& font, double width, double lineHeight)
{
    auto layout = std::make_shared<QTextLayout>(text, font, ReportDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width * kUnitsPerPoint);
        line.setPosition(QPointF(0, y));
        y += lineHeight * kUnitsPerPoint;
    }
    layout->endLayout();
    return layout;
}

void AddTitleBlock(TReportDocument& doc, const TTitleBlock& block)
{
    const double width = doc.page().ContentWidth();
    doc.Add(block.height, [block, width](QPainter& painter, QPointF origin) {
        const double u = kUnitsPerPoint;
        painter.setPen(Qt::black);
        UseFont(painter, block.titleFont);
        painter.drawText(QRectF(origin, QSizeF(width * u, block.titleHeight * u)), Qt::AlignHCenter | Qt::AlignVCenter,
                         block.title);
        UseFont(painter, block.lineFont);
        painter.drawText(QRectF(origin + QPointF(0, block.titleHeight * u), QSizeF(width * u, block.lineHeight * u)),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         ReportMetrics(block.lineFont).elidedText(block.line, Qt::ElideMiddle, width * u));
        painter.setPen(QPen(Qt::black, 0.8 * u));
        painter.drawLine(origin + QPointF(0, block.ruleAt * u), origin + QPointF(width * u, block.ruleAt * u));
    });
}

void AddHeading(TReportDocument& doc, const QString& text, const QFont& font, double height, bool newPage)
{
    const double width = doc.page().ContentWidth();
    doc.Add(
        height,
        [font, text, width, height](QPainter& painter, QPointF origin) {
            UseFont(painter, font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(origin, QSizeF(width * kUnitsPerPoint, height * kUnitsPerPoint)),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        },
        {.keepWithNext = true, .newPage = newPage});
}

namespace {

// Whether line k of a paragraph of `lines` stays on the page of the next.
bool KeepLineWithNext(std::size_t k, std::size_t lines)
{
    return k + 1 < lines && (lines <= 4 || k == 0 || k + 2 == lines);
}

}  // namespace

void AddParagraph(TReportDocument& doc, const QString& text, const TParagraphStyle& style)
{
    const double lineHeight = style.size * 1.55;
    const std::shared_ptr<QTextLayout> layout =
        WrappedText(text, ReportFont(style.size), doc.page().ContentWidth() - style.indent, lineHeight);
    const std::size_t lines = static_cast<std::size_t>(layout->lineCount());
    for (std::size_t k = 0; k < lines; ++k) {
        const QTextLine line = layout->lineAt(static_cast<int>(k));
        const double top = line.y();
        const double lead = (lineHeight * kUnitsPerPoint - line.height()) / 2;
        doc.Add(
            lineHeight,
            [layout, k, top, lead, indent = style.indent, color = style.color](QPainter& painter, QPointF origin) {
                painter.setPen(color);
                layout->lineAt(static_cast<int>(k))
                    .draw(&painter, origin + QPointF(indent * kUnitsPerPoint, lead - top));
            },
            {.keepWithNext = style.keepWithNext || KeepLineWithNext(k, lines)});
    }
}

void AddFormulaLine(TReportDocument& doc, const QString& label, TFormula formula, const QFont& labelFont,
                    const QFont& formulaFont, double at, double minHeight)
{
    const double room = doc.page().ContentWidth() - at;
    QFont font = formulaFont;
    TFormulaBox box = MeasureFormula(formula, font);
    if (box.width > room) {
        font.setPointSizeF(std::max(4.0, formulaFont.pointSizeF() * room / box.width * 0.99));
        box = MeasureFormula(formula, font);
    }
    const double height = std::max(box.Height(), minHeight) + 5;
    auto shared = std::make_shared<TFormula>(std::move(formula));
    doc.Add(height, [=](QPainter& painter, QPointF origin) {
        const double u = kUnitsPerPoint;
        const double baseline = origin.y() + (2.5 + box.ascent + (height - 5 - box.Height()) / 2) * u;
        painter.setPen(Qt::black);
        UseFont(painter, labelFont);
        painter.drawText(QPointF(origin.x() + 12 * u, baseline), label);
        DrawFormula(painter, QPointF(origin.x() + at * u, baseline), *shared, font);
    });
}

namespace {

// Draws the box of AddWarningBox with its top left corner at origin.
void DrawWarningBox(QPainter& painter, QPointF origin, double width, double height, const QString& title,
                    const std::vector<std::shared_ptr<QTextLayout>>& layouts, const TWarningBoxStyle& style)
{
    const double u = kUnitsPerPoint;
    const double pad = style.pad;
    const double lineHeight = style.lineHeight;
    const QRectF box(origin, QSizeF(width * u, height * u));
    painter.save();
    painter.setPen(QPen(style.color, 1.0 * u));
    painter.setBrush(style.fill);
    painter.drawRect(box.adjusted(0.5 * u, 0.5 * u, -0.5 * u, -0.5 * u));
    painter.restore();
    painter.setPen(style.color);
    UseFont(painter, style.titleFont);
    painter.drawText(QRectF(origin + QPointF(pad * u, pad * u), QSizeF((width - 2 * pad) * u, lineHeight * u)),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(Qt::black);
    double y = origin.y() + (pad + lineHeight) * u;
    for (const auto& layout : layouts) {
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            const double lead = (lineHeight * u - line.height()) / 2;
            line.draw(&painter, QPointF(origin.x() + pad * u, y + lead - line.y()));
            y += lineHeight * u;
        }
    }
}

}  // namespace

void AddWarningBox(TReportDocument& doc, const QString& title, const std::vector<QString>& items,
                   const TWarningBoxStyle& style)
{
    const double width = doc.page().ContentWidth();
    std::vector<std::shared_ptr<QTextLayout>> layouts;
    double height = style.pad + style.lineHeight;  // the box's title line
    for (const QString& item : items) {
        layouts.push_back(
            WrappedText(QStringLiteral("• ") + item, style.font, width - 2 * style.pad, style.lineHeight));
        height += layouts.back()->lineCount() * style.lineHeight;
    }
    height += style.pad;
    doc.AddSpace(6);
    doc.Add(height, [=](QPainter& painter, QPointF origin) {
        DrawWarningBox(painter, origin, width, height, title, layouts, style);
    });
}

}  // namespace chicago
