#include "ui/string_grid.h"

#include <algorithm>
#include <cstring>

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace chicago {

// --- TCompactTexts -----------------------------------------------------------

void TCompactTexts::Set(std::size_t index, std::string_view text)
{
    if (index >= cells_.size())
        cells_.resize(index + 1);
    TCell& cell = cells_[index];
    if (text.size() <= sizeof cell.bytes) {
        if (cell.size == kLong) {
            std::uint32_t slot;
            std::memcpy(&slot, cell.bytes, sizeof slot);
            std::string().swap(long_[slot]);
        }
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
    if (index >= cells_.size())
        return {};
    const TCell& cell = cells_[index];
    if (cell.size != kLong)
        return {cell.bytes, cell.size};
    std::uint32_t slot;
    std::memcpy(&slot, cell.bytes, sizeof slot);
    return long_[slot];
}

// --- TGridModel --------------------------------------------------------------

TGridModel::TGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TGridModel::SetRowCount(std::int32_t count)
{
    count = std::max<std::int32_t>(count, 1);
    if (count == rowCount_)
        return;
    rowCount_ = count;
    Changed();
}

void TGridModel::SetCell(std::int32_t column, std::int32_t row, std::string_view text)
{
    if (column < 0 || column >= kColumnCount || row < 0)
        return;
    columns_[column].Set(static_cast<std::size_t>(row), text);
    Changed();
}

std::string_view TGridModel::Cell(std::int32_t column, std::int32_t row) const
{
    if (column < 0 || column >= kColumnCount || row < 0)
        return {};
    return columns_[column].Get(static_cast<std::size_t>(row));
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
    beginResetModel();
    shownFixedRows_ = FixedRows();
    shownRows_ = rowCount_ - shownFixedRows_;
    endResetModel();
    emit Published();
}

int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int TGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const std::string_view text = Cell(1, index.row() + shownFixedRows_);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const std::string_view text = orientation == Qt::Horizontal
                                      ? (shownFixedRows_ > 0 ? Cell(1, 0) : std::string_view())
                                      : Cell(0, section + shownFixedRows_);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// --- painting ----------------------------------------------------------------

namespace {

constexpr int kTextInset = 2;

void DrawCellText(QPainter& painter, const QRect& cell, const QString& text)
{
    painter.save();
    painter.setClipRect(cell);
    const QRect area = cell.adjusted(kTextInset, kTextInset, 0, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

// A fixed cell: button face with a raised edge, the grid line at its right
// and bottom, the text from 2 pixels inside.
void PaintFixedCell(QPainter& painter, const QRect& section, const QString& text, const QPalette& palette,
                    const QColor& gridLine)
{
    painter.save();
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
    painter.restore();
}

QColor GridLineColor(const QWidget* w)
{
    return QColor(static_cast<QRgb>(
        w->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, w)));
}

class THeader : public QHeaderView {
public:
    THeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        PaintFixedCell(*painter, rect, text, palette(), GridLineColor(this));
    }

    // Past the last section the grid shows its window colour, as it does
    // past the last cell, not an empty header.
    void paintEvent(QPaintEvent* event) override
    {
        QHeaderView::paintEvent(event);
        const int end = length() - offset();
        const QRect rest = orientation() == Qt::Horizontal
                               ? QRect(end, 0, viewport()->width() - end, viewport()->height())
                               : QRect(0, end, viewport()->width(), viewport()->height() - end);
        if (rest.isEmpty())
            return;
        QPainter painter(viewport());
        painter.fillRect(rest, palette().base());
    }
};

class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->setFont(option.font);
        DrawCellText(*painter, option.rect, index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = option.palette.highlight().color();
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }
};

}  // namespace

// --- TStringGrid -------------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent)
{
    // A section holds the cell and the grid line after it.
    auto* columns = new THeader(Qt::Horizontal, this);
    auto* rows = new THeader(Qt::Vertical, this);
    setHorizontalHeader(columns);
    setVerticalHeader(rows);
    setModel(&model_);
    for (QHeaderView* header : {static_cast<QHeaderView*>(columns), static_cast<QHeaderView*>(rows)}) {
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        header->setStretchLastSection(false);
    }
    columns->setDefaultSectionSize(kColumnWidths[1] + kGridLine);
    columns->setFixedHeight(kRowHeight + kGridLine);
    rows->setDefaultSectionSize(kRowHeight + kGridLine);
    rows->setFixedWidth(kColumnWidths[0] + kGridLine);

    setItemDelegate(new TCellDelegate(this));
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control, as in a dialog.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);

    setCornerButtonEnabled(false);
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->parentWidget() == this && button->inherits("QTableCornerButton")) {
            corner_ = button;
            corner_->installEventFilter(this);
        }
    }
    connect(&model_, &TGridModel::Published, this, &TStringGrid::FollowModel);
}

void TStringGrid::FollowModel() { horizontalHeader()->setVisible(model_.FixedRows() > 0); }

bool TStringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        painter.setFont(font());
        const std::string_view text = model_.FixedRows() > 0 ? model_.Cell(0, 0) : std::string_view();
        PaintFixedCell(painter, corner_->rect(),
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), palette(),
                       GridLineColor(this));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace chicago
