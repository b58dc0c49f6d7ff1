// The result window's two-column grid of texts: one fixed column (the minute
// labels) and one fixed row (the header), over a model that keeps the cell
// texts in 16 bytes each, so that a million rows stay cheap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

namespace chicago {

// Texts by row, each inline when it fits in 15 bytes, otherwise kept aside.
class TCompactTexts {
public:
    void Set(std::size_t index, std::string_view text);
    std::string_view Get(std::size_t index) const;
    std::size_t size() const { return cells_.size(); }

private:
    struct TCell {
        char bytes[15] = {};
        std::uint8_t size = 0;  // kLong: bytes hold an index into long_
    };
    static constexpr std::uint8_t kLong = 0xFF;
    std::vector<TCell> cells_;
    std::vector<std::string> long_;
};

// The grid's texts by column and row, kept apart from the row count: rows
// cut off by a smaller count keep their texts. Row 0 is the fixed header row
// while there are at least two rows; column 0 is always the fixed column.
// The views see changes once Publish() runs, which happens by itself when the
// event loop next turns, or at once when the window is shown.
class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 2;

    explicit TGridModel(QObject* parent = nullptr);

    // A count of 0 or less is taken as 1; with one row there is no fixed row.
    void SetRowCount(std::int32_t count);
    std::int32_t RowCount() const { return rowCount_; }
    int FixedRows() const { return rowCount_ > 1 ? 1 : 0; }
    void SetCell(std::int32_t column, std::int32_t row, std::string_view text);
    std::string_view Cell(std::int32_t column, std::int32_t row) const;

    void Publish();

    // The model seen by the view: the non-fixed cells of column 1, the fixed
    // column as the vertical header, the fixed row as the horizontal one.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void Published();

private:
    void Changed();

    TCompactTexts columns_[kColumnCount];
    std::int32_t rowCount_ = 100;
    int shownRows_ = 99;      // model rows the views know of
    int shownFixedRows_ = 1;
    bool pending_ = false;
};

// The grid window control: fixed cells in button face with a raised edge,
// the others in window colour, texts from 2 pixels inside each cell,
// nothing editable, cells selectable.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kColumnWidths[TGridModel::kColumnCount] = {64, 99};
    static constexpr int kRowHeight = 24;
    static constexpr int kGridLine = 1;

    explicit TStringGrid(QWidget* parent = nullptr);

    TGridModel& Model() { return model_; }
    const TGridModel& Model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowModel();

    TGridModel model_;
    QWidget* corner_ = nullptr;
};

}  // namespace chicago
