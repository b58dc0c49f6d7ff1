// Text on a report's pages: text wrapped into lines one way for every
// block, and the blocks made of it (the title, headings, paragraphs,
// labelled formulas, a box of warnings), added to a TReportDocument.
#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QString>

#include "report/report_document.h"
#include "report/report_formula.h"

class QTextLayout;

namespace chicago {

// text in font, laid out in lines `width` points wide, one every
// `lineHeight` points from the top, wrapped at word ends where it can and
// anywhere where it must.
std::shared_ptr<QTextLayout> WrappedText(const QString& text, const QFont& font, double width, double lineHeight);

// The title block of a report's first page: the title centred over
// `titleHeight` points, under it a line (the program and its version)
// centred over `lineHeight` points, cut in the middle where it is too long,
// and a rule across the page `ruleAt` points from the top; `height` points
// tall in all.
struct TTitleBlock {
    QString title, line;
    QFont titleFont, lineFont;
    double titleHeight = 0, lineHeight = 0, ruleAt = 0, height = 0;
};
void AddTitleBlock(TReportDocument& doc, const TTitleBlock& block);

// A heading `height` points tall, kept with what follows it; newPage
// starts a page with it.
void AddHeading(TReportDocument& doc, const QString& text, const QFont& font, double height, bool newPage);

// How a paragraph is set: its type size (points), the space left of it,
// its colour, and whether it stays on the page of what follows it.
struct TParagraphStyle {
    double size = 8.5;
    double indent = 12;
    QColor color = Qt::black;
    bool keepWithNext = false;
};

// A paragraph wrapped to the page (at word ends where it can), one block a
// line, lines 1.55 times the type size apart. A paragraph of a few lines
// stays on one page; a longer one may break anywhere but after its first
// line or before its last.
void AddParagraph(TReportDocument& doc, const QString& text, const TParagraphStyle& style);

// A labelled formula: the label in labelFont 12 points in, then the formula
// from `at` points, in formulaFont or smaller where it would not fit beside
// it; at least `minHeight` points tall, with 2.5 points above and below.
void AddFormulaLine(TReportDocument& doc, const QString& label, TFormula formula, const QFont& labelFont,
                    const QFont& formulaFont, double at, double minHeight);

// How a box of warnings is drawn: its type, its line spacing and inner
// margin (points), the colour of its frame and title and its fill.
struct TWarningBoxStyle {
    QFont font, titleFont;
    double lineHeight = 0, pad = 0;
    QColor color, fill;
};

// A framed box across the page: the title line, then each item after a
// bullet, wrapped inside the box.
void AddWarningBox(TReportDocument& doc, const QString& title, const std::vector<QString>& items,
                   const TWarningBoxStyle& style);

}  // namespace chicago
