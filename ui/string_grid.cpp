#include "ui/string_grid.h"

#include <algorithm>
#include <cstring>

#include <QFontMetricsF>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace chicago {

// --- TCompactTexts -----------------------------------------------------------

TCompactTexts::TCell& TCompactTexts::CellAt(std::size_t index)
{
    const std::size_t block = index >> kBlockBits;
    if (block >= blocks_.size())
        blocks_.resize(block + 1);
    std::unique_ptr<TCell[]>& cells = blocks_[block];
    if (!cells)
        cells = std::make_unique<TCell[]>(kBlockSize);  // zeroed: every text empty
    size_ = std::max(size_, index + 1);
    return cells[index & (kBlockSize - 1)];
}

void TCompactTexts::Set(std::size_t index, std::string_view text)
{
    TCell& cell = CellAt(index);
    if (text.size() <= sizeof cell.bytes) {
        if (cell.size == kLong) {
            std::uint32_t slot;
            std::memcpy(&slot, cell.bytes, sizeof slot);
            std::string().swap(long_[slot]);
        }
        if (!text.empty())  // an empty view may hold no pointer at all
            std::memcpy(cell.bytes, text.data(), text.size());
        cell.size = static_cast<std::uint8_t>(text.size());
        return;
    }
    std::uint32_t slot;
    if (cell.size == kLong) {
        std::memcpy(&slot, cell.bytes, sizeof slot);
        long_[slot].assign(text);
    } else {
        slot = static_cast<std::uint32_t>(long_.size());
        long_.emplace_back(text);
        std::memcpy(cell.bytes, &slot, sizeof slot);
        cell.size = kLong;
    }
}

std::string_view TCompactTexts::Get(std::size_t index) const
{
    const std::size_t block = index >> kBlockBits;
    if (block >= blocks_.size() || !blocks_[block])
        return {};
    const TCell& cell = blocks_[block][index & (kBlockSize - 1)];
    if (cell.size != kLong)
        return {cell.bytes, cell.size};
    std::uint32_t slot;
    std::memcpy(&slot, cell.bytes, sizeof slot);
    return long_[slot];
}

// --- TGridModel --------------------------------------------------------------

TGridModel::TGridModel(QObject* parent) : QObject(parent) {}

void TGridModel::SetRowCount(std::int32_t count)
{
    count = std::max<std::int32_t>(count, 1);
    if (count == rowCount_)
        return;
    rowCount_ = count;
    Changed();
}

namespace {

constexpr std::string_view kLabelSpaces = "        ";

// `text` is eight spaces and the decimal digits of `minute`, without
// leading zeros.
bool IsMinuteLabel(std::string_view text, std::int32_t minute)
{
    if (minute < 0 || text.size() < kLabelSpaces.size() + 1 || text.size() > kLabelSpaces.size() + 10 ||
        text.substr(0, kLabelSpaces.size()) != kLabelSpaces)
        return false;
    const std::string_view digits = text.substr(kLabelSpaces.size());
    if (digits.size() > 1 && digits[0] == '0')
        return false;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value == minute;
}

}  // namespace

bool TGridModel::HoldsMinuteLabel(std::int32_t row) const
{
    const auto word = static_cast<std::size_t>(row) / 64;
    return word < minuteLabels_.size() && (minuteLabels_[word] >> (row % 64) & 1);
}

void TGridModel::MarkMinuteLabel(std::int32_t row, bool holds)
{
    const auto word = static_cast<std::size_t>(row) / 64;
    if (word >= minuteLabels_.size()) {
        if (!holds)
            return;
        minuteLabels_.resize(std::max(word + 1, minuteLabels_.size() * 2));
    }
    const std::uint64_t bit = std::uint64_t{1} << (row % 64);
    minuteLabels_[word] = holds ? minuteLabels_[word] | bit : minuteLabels_[word] & ~bit;
}

void TGridModel::SetCell(std::int32_t column, std::int32_t row, std::string_view text)
{
    if (column < 0 || column >= kColumnCount || row < 0)
        return;
    if (column == 0) {
        const bool label = IsMinuteLabel(text, row - 1);
        MarkMinuteLabel(row, label);
        if (label) {
            if (static_cast<std::size_t>(row) < columns_[0].size())
                columns_[0].Set(static_cast<std::size_t>(row), {});
        } else {
            columns_[0].Set(static_cast<std::size_t>(row), text);
        }
    } else {
        columns_[column].Set(static_cast<std::size_t>(row), text);
    }
    if (!pending_)
        Changed();
}

std::string TGridModel::Cell(std::int32_t column, std::int32_t row) const
{
    if (column < 0 || column >= kColumnCount || row < 0)
        return {};
    if (column == 0 && HoldsMinuteLabel(row))
        return std::string(kLabelSpaces) + std::to_string(row - 1);
    return std::string(columns_[column].Get(static_cast<std::size_t>(row)));
}

void TGridModel::Changed()
{
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &TGridModel::Publish, Qt::QueuedConnection);
}

void TGridModel::Publish()
{
    if (!pending_)
        return;
    pending_ = false;
    shownRows_ = rowCount_;
    emit Published();
}

// --- painting ----------------------------------------------------------------

namespace {

constexpr int kColumn0 = TStringGrid::kColumnWidths[0] + TStringGrid::kGridLine;
constexpr int kColumn1 = TStringGrid::kColumnWidths[1] + TStringGrid::kGridLine;
constexpr int kRowStep = TStringGrid::kRowHeight + TStringGrid::kGridLine;

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void DrawCellText(QPainter& painter, const QRect& cell, const QString& text)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    const QRect area = cell.adjusted(TStringGrid::kTextInset, TStringGrid::kTextInset, 0, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    painter.restore();
}

// A fixed cell of `section` (the cell and the grid line at its right and
// bottom): button face with a raised edge, the text from 2 pixels inside.
void PaintFixedCell(QPainter& painter, const QRect& section, const QString& text, const QPalette& palette,
                    const QColor& gridLine)
{
    const QRect cell = section.adjusted(0, 0, -TStringGrid::kGridLine, -TStringGrid::kGridLine);
    painter.fillRect(section, palette.button());
    painter.setPen(gridLine);
    painter.drawLine(section.topRight(), section.bottomRight());
    painter.drawLine(section.bottomLeft(), section.bottomRight());
    painter.setPen(palette.light().color());
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    painter.setPen(palette.dark().color());
    painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.setPen(palette.buttonText().color());
    DrawCellText(painter, cell, text);
}

QColor GridLineColor(const QWidget* w)
{
    return QColor(static_cast<QRgb>(w->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, w)));
}

}  // namespace

// --- TStringGrid -------------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(8);
    connect(&model_, &TGridModel::Published, this, &TStringGrid::FollowModel);
    FollowModel();
}

QFont TStringGrid::FitMinuteColumn(const QFont& font)
{
    const qreal room = kColumnWidths[0] - kTextInset - 0.5;
    QFont fitted = font;
    for (int stretch = 100; stretch >= 50; stretch -= 1) {
        fitted.setStretch(stretch);
        const QFontMetricsF metrics(fitted);
        qreal digit = 0;
        for (char d = '0'; d <= '9'; ++d)
            digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
        if (8 * metrics.horizontalAdvance(QLatin1Char(' ')) + 7 * digit <= room)
            break;
    }
    if (fitted.stretch() == 100)
        fitted.setStretch(QFont::AnyStretch);
    return fitted;
}

int TStringGrid::VisibleRows() const
{
    const int height = viewport()->height() - model_.ShownFixedRows() * kRowStep;
    return std::max(1, height / kRowStep);
}

void TStringGrid::FollowModel()
{
    const std::int32_t first = FirstScrollingRow();
    const std::int32_t last = std::max(first, LastRow());
    currentRow_ = std::clamp(currentRow_, first, last);
    anchorRow_ = std::clamp(anchorRow_, first, last);
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::UpdateScrollBars()
{
    // Rows scroll whole: the bar counts the scrolling rows that do not fit
    // below the fixed row.
    const std::int32_t scrolling = model_.ShownRowCount() - model_.ShownFixedRows();
    const int visible = VisibleRows();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, scrolling - visible));
    v->setPageStep(visible);
    topRow_ = FirstScrollingRow() + v->value();

    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, kColumn0 + kColumn1 - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width() - kColumn0));
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

bool TStringGrid::viewportEvent(QEvent* event)
{
    // Bars that appear or go change the viewport; follow them.
    if (event->type() == QEvent::Resize)
        UpdateScrollBars();
    return QAbstractScrollArea::viewportEvent(event);
}

void TStringGrid::scrollContentsBy(int, int)
{
    topRow_ = FirstScrollingRow() + verticalScrollBar()->value();
    viewport()->update();
}

std::int32_t TStringGrid::RowAt(int y) const
{
    const std::int64_t row = topRow_ + static_cast<std::int64_t>(y - model_.ShownFixedRows() * kRowStep) / kRowStep;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(row, FirstScrollingRow(), std::max(FirstScrollingRow(), LastRow())));
}

void TStringGrid::ScrollTo(std::int32_t row)
{
    const int visible = VisibleRows();
    std::int32_t top = topRow_;
    if (row < top)
        top = row;
    else if (row >= top + visible)
        top = row - visible + 1;
    verticalScrollBar()->setValue(top - FirstScrollingRow());
}

void TStringGrid::MoveTo(std::int32_t row, bool extend)
{
    const std::int32_t first = FirstScrollingRow();
    row = std::clamp(row, first, std::max(first, LastRow()));
    currentRow_ = row;
    if (!extend)
        anchorRow_ = row;
    ScrollTo(row);
    viewport()->update();
}

void TStringGrid::SetCurrentRow(std::int32_t row) { MoveTo(row, false); }

void TStringGrid::SelectAll()
{
    const std::int32_t first = FirstScrollingRow();
    MoveTo(first, false);
    anchorRow_ = std::max(first, LastRow());
    viewport()->update();
}

QString TStringGrid::SelectionText() const
{
    const auto line = [this](std::int32_t row) {
        QString minute = Text(model_.Cell(0, row));
        qsizetype lead = 0;
        while (lead < minute.size() && minute[lead] == QLatin1Char(' '))
            ++lead;
        return minute.mid(lead) + QLatin1Char('\t') + Text(model_.Cell(1, row)) + QLatin1Char('\n');
    };
    QString text;
    for (std::int32_t row = 0; row < model_.ShownFixedRows(); ++row)
        text += line(row);
    const std::int32_t first = std::min(anchorRow_, currentRow_);
    const std::int32_t last = std::max(anchorRow_, currentRow_);
    for (std::int32_t row = std::max(first, FirstScrollingRow()); row <= last && row <= LastRow(); ++row)
        text += line(row);
    return text;
}

QRect TStringGrid::CurrentCellRect() const
{
    const int y = (model_.ShownFixedRows() + (currentRow_ - topRow_)) * kRowStep;
    return QRect(kColumn0 - horizontalScrollBar()->value(), y, kColumnWidths[1], kRowHeight);
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        emit MenuRequested(event->globalPos());
    else
        emit MenuRequested(viewport()->mapToGlobal(CurrentCellRect().center()));
    event->accept();
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int page = VisibleRows();
    std::int32_t row = currentRow_;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && extend && !control)) {
        emit MenuRequested(viewport()->mapToGlobal(CurrentCellRect().center()));
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: row = row > 0 ? row - 1 : row; break;
    case Qt::Key_Down: row = row < LastRow() ? row + 1 : row; break;
    case Qt::Key_PageUp: row = std::max<std::int64_t>(std::int64_t{row} - page, 0); break;
    case Qt::Key_PageDown: row = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{row} + page, LastRow())); break;
    case Qt::Key_Home:
        if (!control) {  // the first column of the row: the only one there is
            event->accept();
            return;
        }
        row = FirstScrollingRow();
        break;
    case Qt::Key_End:
        if (!control) {
            event->accept();
            return;
        }
        row = LastRow();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    MoveTo(row, extend);
    event->accept();
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The fixed cells take no selection.
    if (at.x() < kColumn0 || at.y() < model_.ShownFixedRows() * kRowStep ||
        at.x() >= kColumn0 + kColumn1 - horizontalScrollBar()->value())
        return;
    const std::int64_t below = topRow_ + static_cast<std::int64_t>(at.y() - model_.ShownFixedRows() * kRowStep) / kRowStep;
    if (below > LastRow())
        return;
    selecting_ = true;
    MoveTo(RowAt(at.y()), event->modifiers() & Qt::ShiftModifier);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
        selecting_ = false;
        return;
    }
    MoveTo(RowAt(event->position().toPoint().y()), true);
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TStringGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette& pal = palette();
    const QColor gridLine = GridLineColor(this);
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int fixedRows = model_.ShownFixedRows();
    const std::int32_t last = LastRow();
    const int x1 = kColumn0 - horizontalScrollBar()->value();  // column 1's left edge
    const std::int32_t selFirst = std::min(anchorRow_, currentRow_);
    const std::int32_t selLast = std::max(anchorRow_, currentRow_);

    painter.fillRect(QRect(0, 0, width, height), pal.base());

    // Column 1 first, so that the fixed column covers it when scrolled.
    auto paintRow = [&](std::int32_t row, int y) {
        const QRect section(x1, y, kColumn1, kRowStep);
        const QRect cell = section.adjusted(0, 0, -kGridLine, -kGridLine);
        if (row < fixedRows) {
            PaintFixedCell(painter, section, Text(model_.Cell(1, row)), pal, gridLine);
        } else {
            // The current cell of a focused grid shows its focus mark: on
            // the window colour when it is the whole selection, otherwise on
            // the highlight of the range it belongs to.
            const bool focused = row == currentRow_ && hasFocus();
            const bool selected = row >= selFirst && row <= selLast && (!focused || selFirst != selLast);
            painter.setPen(gridLine);
            painter.drawLine(section.topRight(), section.bottomRight());
            painter.drawLine(section.bottomLeft(), section.bottomRight());
            if (selected)
                painter.fillRect(cell, pal.highlight());
            painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
            DrawCellText(painter, cell, Text(model_.Cell(1, row)));
            if (focused) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                // Shown from the first click or key, not only once the
                // keyboard has moved the focus.
                focus.state |= QStyle::State_KeyboardFocusChange;
                focus.rect = cell;
                focus.backgroundColor = selected ? pal.highlight().color() : pal.base().color();
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
            }
        }
        PaintFixedCell(painter, QRect(0, y, kColumn0, kRowStep), Text(model_.Cell(0, row)), pal, gridLine);
    };

    int y = 0;
    for (std::int32_t row = 0; row < fixedRows; ++row, y += kRowStep)
        paintRow(row, y);
    for (std::int32_t row = topRow_; row <= last && y < height; ++row, y += kRowStep)
        paintRow(row, y);
}

}  // namespace chicago
