// The result window's two-column grid of texts: one fixed column (the minute
// labels) and one fixed row (the header). The texts are kept in 16 bytes a
// cell, in blocks made only when a cell in them is set, and the control
// draws only the rows in view, so a row count costs nothing until its rows
// are filled or shown: a million rows stay cheap, and a count of hundreds of
// millions takes no memory at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractScrollArea>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

namespace chicago {

// Texts by index, each inline when it fits in 15 bytes, otherwise kept aside.
class TCompactTexts {
public:
    void Set(std::size_t index, std::string_view text);
    std::string_view Get(std::size_t index) const;
    // One past the highest index ever set.
    std::size_t size() const { return size_; }

private:
    struct TCell {
        char bytes[15];
        std::uint8_t size;  // kLong: bytes hold an index into long_
    };
    static constexpr std::uint8_t kLong = 0xFF;
    static constexpr unsigned kBlockBits = 12;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;

    TCell& CellAt(std::size_t index);

    std::vector<std::unique_ptr<TCell[]>> blocks_;
    std::vector<std::string> long_;
    std::size_t size_ = 0;
};

// The grid's texts by column and row, kept apart from the row count: rows
// cut off by a smaller count keep their texts. Row 0 is the fixed header row
// while there are at least two rows; column 0 is always the fixed column.
// The control sees a new row count once Publish() runs, which happens by
// itself when the event loop next turns, or at once when the window is shown.
class TGridModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 2;

    explicit TGridModel(QObject* parent = nullptr);

    // A count of 0 or less is taken as 1; with one row there is no fixed row.
    void SetRowCount(std::int32_t count);
    std::int32_t RowCount() const { return rowCount_; }
    int FixedRows() const { return rowCount_ > 1 ? 1 : 0; }
    void SetCell(std::int32_t column, std::int32_t row, std::string_view text);
    std::string Cell(std::int32_t column, std::int32_t row) const;

    // What the control shows: the row count and fixed rows as last published.
    std::int32_t ShownRowCount() const { return shownRows_; }
    int ShownFixedRows() const { return shownRows_ > 1 ? 1 : 0; }

    void Publish();

signals:
    void Published();

private:
    void Changed();

    // Whether the fixed column's cell of a row holds that row's own minute
    // label, eight spaces and the minute (row - 1): such a cell is kept as
    // one bit instead of its text.
    bool HoldsMinuteLabel(std::int32_t row) const;
    void MarkMinuteLabel(std::int32_t row, bool holds);

    TCompactTexts columns_[kColumnCount];
    std::vector<std::uint64_t> minuteLabels_;
    std::int32_t rowCount_ = 100;
    std::int32_t shownRows_ = 100;
    bool pending_ = false;
};

// The grid control: fixed cells in button face with a raised edge, the
// others in window colour, texts from 2 pixels inside each cell, grid lines
// of 1 pixel, nothing editable. The current cell and a range of cells can be
// selected with the mouse or the keys (arrows, Page Up and Down, Home, End,
// with Ctrl to the first or last row, with Shift to extend the range); the
// rows scroll a whole row at a time, so the top row always shows whole.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kColumnWidths[TGridModel::kColumnCount] = {64, 99};
    static constexpr int kRowHeight = 24;
    static constexpr int kGridLine = 1;
    static constexpr int kTextInset = 2;

    explicit TStringGrid(QWidget* parent = nullptr);

    TGridModel& Model() { return model_; }
    const TGridModel& Model() const { return model_; }

    // The first scrolling row in view, the rows that fit whole below the
    // fixed row, and the current cell and the selection's anchor row (the
    // selection runs between the two in column 1).
    std::int32_t TopRow() const { return topRow_; }
    int VisibleRows() const;
    std::int32_t CurrentRow() const { return currentRow_; }
    std::int32_t AnchorRow() const { return anchorRow_; }
    // Makes `row` the current row (and the whole selection), scrolled into view.
    void SetCurrentRow(std::int32_t row);
    // Selects every row below the header; the current cell goes to the
    // first of them.
    void SelectAll();
    // The selected rows as tab-separated text for a spreadsheet: the header
    // row, then one line a row, both columns as shown (the minute without
    // its leading spaces), each line ended by "\n".
    QString SelectionText() const;
    // Where the current cell is, in the viewport's coordinates.
    QRect CurrentCellRect() const;

signals:
    // The context menu is asked for (right button, the Menu key, Shift+F10)
    // at `globalPos`.
    void MenuRequested(QPoint globalPos);

public:

    // `font` with its letters narrowed, where needed, so that a minute label
    // of eight spaces and seven digits fits column 0 inside its text inset.
    static QFont FitMinuteColumn(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void FollowModel();
    void UpdateScrollBars();
    std::int32_t FirstScrollingRow() const { return model_.ShownFixedRows(); }
    std::int32_t LastRow() const { return model_.ShownRowCount() - 1; }
    // The row under a viewport position, clamped to the scrolling rows.
    std::int32_t RowAt(int y) const;
    void MoveTo(std::int32_t row, bool extend);
    void ScrollTo(std::int32_t row);

    TGridModel model_;
    std::int32_t topRow_ = 1;
    std::int32_t currentRow_ = 1;
    std::int32_t anchorRow_ = 1;
    bool selecting_ = false;
};

}  // namespace chicago
