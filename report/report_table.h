// A table of a printed report: header rows, then rows of cells, laid out
// into a TReportDocument one row a block, so that a page break never cuts a
// row and the header is repeated on every page the table runs onto.
#pragma once

#include <memory>
#include <vector>

#include <QFont>
#include <QString>

#include "report/report_document.h"

namespace chicago {

struct TLaidOut;

class TReportTable {
public:
    struct TCell {
        QString text;
        int span = 1;  // columns the cell covers
    };

    // One alignment a column (Qt::AlignLeft, AlignRight, AlignHCenter).
    explicit TReportTable(std::vector<Qt::Alignment> columns) : columns_(std::move(columns)) {}

    // A header row; its cells cover every column once.
    void AddHeaderRow(std::vector<TCell> cells);
    // A body row, one text a column.
    void AddRow(std::vector<QString> cells);
    // A line across the whole table, centred (what a table leaves out).
    void AddNote(QString text);
    // Where the next rows go: from here on the rows start on a new page.
    void BreakPageBeforeNextRow();

    // The height of one row in points, and of the header rows, for a table
    // drawn in font.
    static double RowHeight(const QFont& font);
    double HeaderHeight(const QFont& font) const;

    // font, or a smaller size of it where the columns would not fit into
    // width points.
    QFont FittedFont(QFont font, double width) const;

    struct TLook {
        bool ruled = true;     // rules and a shaded header; without, a list of labels and values
        bool fill = true;      // the columns widened evenly to the content width
        bool newPage = false;  // the table starts a page
    };

    // Lays the table out into doc in font, or in a smaller size of it
    // where its columns would not fit the content width.
    void AddTo(TReportDocument& doc, QFont font, TLook look) const;
    void AddTo(TReportDocument& doc, QFont font) const { AddTo(doc, std::move(font), TLook{}); }

private:
    struct TRow {
        std::vector<QString> cells;  // empty for a note
        QString note;
        bool newPage = false;
    };
    // The columns' widths in points; with textWidths, also the width of
    // every body cell's text (device units), row by row.
    std::vector<double> ColumnWidths(const QFont& font, std::vector<std::vector<float>>* textWidths = nullptr) const;
    // The columns laid out in font (a smaller size where they would not fit
    // the page's content width; widened evenly to it as look asks), with the
    // width of every body cell's text in textWidths.
    std::shared_ptr<TLaidOut> LayOut(const TReportDocument& doc, QFont font, TLook look,
                                     std::vector<std::vector<float>>& textWidths) const;

    std::vector<Qt::Alignment> columns_;
    std::vector<std::vector<TCell>> header_;
    std::vector<TRow> rows_;
    bool breakNext_ = false;
};

}  // namespace chicago
