#include "report/report_table.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include <QGlyphRun>
#include <QPainter>
#include <QPen>

namespace chicago {

// What the row blocks draw from: the table as laid out, shared by them all.
struct TLaidOut {
    QFont font;
    std::vector<double> widths;  // points
    std::vector<Qt::Alignment> columns;
    double rowHeight = 0;
    double ascent = 0, descent = 0;  // device units
    QPen rowPen;                     // the rows' text and the hairline under each
    TGlyphs* glyphs = nullptr;
    bool ruled = true;
};

namespace {

constexpr double kRowFactor = 1.6;       // row height over the font's size
constexpr double kPaddingFactor = 0.55;  // a cell's inner margin, each side, over the size
constexpr double kSmallestPoints = 4;

const QColor kShade(238, 238, 238);
constexpr double kHairlineWidth = 0.15;  // points, black: the rows' text and rules share a pen
const QColor kNoteColor(90, 90, 90);

double Padding(const QFont& font) { return kPaddingFactor * font.pointSizeF(); }

void Line(QPainter& painter, const QColor& color, double width, QPointF from, QPointF to)
{
    QPen pen(color, width * kUnitsPerPoint);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

}  // namespace

void TReportTable::AddHeaderRow(std::vector<TCell> cells) { header_.push_back(std::move(cells)); }

void TReportTable::AddRow(std::vector<QString> cells)
{
    rows_.push_back(TRow{std::move(cells), {}, breakNext_});
    breakNext_ = false;
}

void TReportTable::AddNote(QString text)
{
    rows_.push_back(TRow{{}, std::move(text), breakNext_});
    breakNext_ = false;
}

void TReportTable::BreakPageBeforeNextRow() { breakNext_ = true; }

double TReportTable::RowHeight(const QFont& font) { return kRowFactor * font.pointSizeF(); }

double TReportTable::HeaderHeight(const QFont& font) const
{
    return static_cast<double>(header_.size()) * RowHeight(font);
}

std::vector<double> TReportTable::ColumnWidths(const QFont& font, std::vector<std::vector<float>>* textWidths) const
{
    const double pad = 2 * Padding(font);
    std::vector<double> widths(columns_.size(), pad);
    TGlyphs& glyphs = GlyphsOf(font);
    const auto measure = [&](const QString& text) { return glyphs.Width(text); };
    const auto width = [&](const QString& text) { return measure(text) / kUnitsPerPoint + pad; };
    if (textWidths != nullptr)
        textWidths->assign(rows_.size(), {});
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const TRow& row = rows_[r];
        for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
            const double w = measure(row.cells[c]);
            widths[c] = std::max(widths[c], w / kUnitsPerPoint + pad);
            if (textWidths != nullptr)
                (*textWidths)[r].push_back(static_cast<float>(w));
        }
    }
    // Header cells of one column first, then those that span several
    // columns widen them evenly where they need more room.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::vector<TCell>& row : header_) {
            std::size_t c = 0;
            for (const TCell& cell : row) {
                const std::size_t span = static_cast<std::size_t>(std::max(1, cell.span));
                if ((span == 1) == (pass == 0) && c + span <= widths.size()) {
                    const double have = std::accumulate(widths.begin() + c, widths.begin() + c + span, 0.0);
                    const double need = width(cell.text);
                    if (need > have)
                        for (std::size_t k = c; k < c + span; ++k)
                            widths[k] += (need - have) / static_cast<double>(span);
                }
                c += span;
            }
        }
    return widths;
}

QFont TReportTable::FittedFont(QFont font, double width) const
{
    double total = 0;
    for (int tries = 0; tries < 8 && font.pointSizeF() > kSmallestPoints; ++tries) {
        const std::vector<double> widths = ColumnWidths(font);
        total = std::accumulate(widths.begin(), widths.end(), 0.0);
        if (total <= width)
            break;
        font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() * width / total * 0.995));
    }
    return font;
}

namespace {

// The header rows, shaded and ruled when the table is.
void PaintHeader(QPainter& painter, QPointF origin, const TLaidOut& laid,
                 const std::vector<std::vector<TReportTable::TCell>>& rows, double tableWidth)
{
    const double u = kUnitsPerPoint;
    const double h = laid.rowHeight * u;
    const double pad = Padding(laid.font) * u;
    if (laid.ruled) {
        painter.fillRect(QRectF(origin, QSizeF(tableWidth * u, h * rows.size())), kShade);
        Line(painter, Qt::black, 0.8, origin, origin + QPointF(tableWidth * u, 0));
    }
    UseFont(painter, laid.font);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double x = origin.x();
        std::size_t c = 0;
        const double y = origin.y() + h * static_cast<double>(r);
        for (const TReportTable::TCell& cell : rows[r]) {
            const std::size_t span = static_cast<std::size_t>(std::max(1, cell.span));
            double w = 0;
            for (std::size_t k = c; k < c + span && k < laid.widths.size(); ++k)
                w += laid.widths[k] * u;
            painter.setPen(Qt::black);
            const Qt::Alignment align = span > 1 || c >= laid.columns.size() ? Qt::AlignHCenter : laid.columns[c];
            painter.drawText(QRectF(x + pad, y, w - 2 * pad, h), align | Qt::AlignVCenter, cell.text);
            if (span > 1 && laid.ruled && r + 1 < rows.size())
                Line(painter, Qt::black, 0.4, QPointF(x + pad, y + h), QPointF(x + w - pad, y + h));
            x += w;
            c += span;
        }
    }
    if (laid.ruled) {
        const double bottom = origin.y() + h * static_cast<double>(rows.size());
        Line(painter, Qt::black, 0.5, QPointF(origin.x(), bottom), QPointF(origin.x() + tableWidth * u, bottom));
    }
}

// A body row's cells. The rows are most of the report's text: each is one
// run of glyphs, every cell placed from its measured width (measured, device
// units) as drawing into its box would place it, without laying the texts
// out again. One pen for the text and the rule below it, so that rows follow
// each other without changes of state.
void PaintCells(QPainter& painter, QPointF origin, const TLaidOut& laid, const std::vector<QString>& cells,
                const std::vector<float>& measured)
{
    const double u = kUnitsPerPoint;
    const double h = laid.rowHeight * u;
    const double pad = Padding(laid.font) * u;
    painter.setPen(laid.rowPen);
    const double baseline = origin.y() + (h - laid.ascent - laid.descent) / 2 + laid.ascent;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    std::vector<std::pair<std::size_t, double>> others;  // cells without glyphs of their own
    double x = 0;
    for (std::size_t c = 0; c < cells.size() && c < laid.widths.size(); ++c) {
        const double w = laid.widths[c] * u;
        const double room = w - 2 * pad;
        const double text = measured[c];
        const Qt::Alignment align = laid.columns[c];
        const double left = align & Qt::AlignRight     ? x + pad + room - text
                            : align & Qt::AlignHCenter ? x + pad + (room - text) / 2
                                                       : x + pad;
        if (!laid.glyphs->Append(cells[c], left, glyphs, positions))
            others.emplace_back(c, left);
        x += w;
    }
    if (!glyphs.empty()) {
        QGlyphRun run;
        run.setRawFont(laid.glyphs->Raw());
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(std::round(origin.x()), std::round(baseline)), run);
    }
    for (const auto& [c, left] : others)
        painter.drawText(QPointF(origin.x() + left, baseline), cells[c]);
}

// A body row: its cells, or a note across the table; the rule below it.
void PaintRow(QPainter& painter, QPointF origin, const TLaidOut& laid, const std::vector<QString>& cells,
              const QString& note, const std::vector<float>& measured, bool last, double tableWidth)
{
    const double u = kUnitsPerPoint;
    const double h = laid.rowHeight * u;
    UseFont(painter, laid.font);
    if (cells.empty()) {
        const double pad = Padding(laid.font) * u;
        painter.setPen(kNoteColor);
        painter.drawText(QRectF(origin.x() + pad, origin.y(), tableWidth * u - 2 * pad, h), Qt::AlignCenter, note);
    } else {
        PaintCells(painter, origin, laid, cells, measured);
    }
    if (laid.ruled) {
        const QPointF left(origin.x(), origin.y() + h);
        if (last)
            Line(painter, Qt::black, 0.8, left, left + QPointF(tableWidth * u, 0));
        else
            painter.drawLine(left, left + QPointF(tableWidth * u, 0));
    }
}

}  // namespace

std::shared_ptr<TLaidOut> TReportTable::LayOut(const TReportDocument& doc, QFont font, TLook look,
                                               std::vector<std::vector<float>>& textWidths) const
{
    const double room = doc.page().ContentWidth();
    std::vector<double> widths = ColumnWidths(font, &textWidths);
    double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (total > room) {
        // Columns wider than the page: the same table in a smaller size.
        font = FittedFont(font, room);
        widths = ColumnWidths(font, &textWidths);
        total = std::accumulate(widths.begin(), widths.end(), 0.0);
    }
    if (look.fill && total < room && !widths.empty())
        for (double& w : widths)
            w += (room - total) / static_cast<double>(widths.size());

    auto laid = std::make_shared<TLaidOut>();
    laid->font = font;
    laid->widths = widths;
    laid->columns = columns_;
    laid->rowHeight = RowHeight(font);
    laid->ruled = look.ruled;
    const QFontMetricsF metrics = ReportMetrics(font);
    laid->ascent = metrics.ascent();
    laid->descent = metrics.descent();
    laid->glyphs = &GlyphsOf(font);
    laid->rowPen = QPen(Qt::black, kHairlineWidth * kUnitsPerPoint);
    laid->rowPen.setCapStyle(Qt::FlatCap);
    return laid;
}

void TReportTable::AddTo(TReportDocument& doc, QFont font, TLook look) const
{
    const bool newPage = look.newPage;
    auto textWidths = std::make_shared<std::vector<std::vector<float>>>();
    const std::shared_ptr<const TLaidOut> laid = LayOut(doc, std::move(font), look, *textWidths);
    const double tableWidth = std::accumulate(laid->widths.begin(), laid->widths.end(), 0.0);

    int header = -1;
    if (!header_.empty()) {
        auto rows = std::make_shared<std::vector<std::vector<TCell>>>(header_);
        header = doc.Add(
            HeaderHeight(laid->font),
            [laid, rows, tableWidth](QPainter& painter, QPointF origin) {
                PaintHeader(painter, origin, *laid, *rows, tableWidth);
            },
            {.keepWithNext = true, .newPage = newPage});
    }

    auto rows = std::make_shared<std::vector<TRow>>(rows_);
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const bool last = r + 1 == rows->size();
        doc.Add(
            laid->rowHeight,
            [laid, rows, textWidths, r, last, tableWidth](QPainter& painter, QPointF origin) {
                const TRow& row = (*rows)[r];
                PaintRow(painter, origin, *laid, row.cells, row.note, (*textWidths)[r], last, tableWidth);
            },
            {.keepWithNext = false, .newPage = (*rows)[r].newPage || (newPage && header < 0 && r == 0),
             .header = header});
    }
}

}  // namespace chicago
