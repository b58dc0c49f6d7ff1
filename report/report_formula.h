// A formula set as on paper: a line of text with built-up fractions (the
// numerator over a bar over the denominator), superscripts and subscripts.
#pragma once

#include <vector>

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace chicago {

struct TFormulaPiece;
using TFormula = std::vector<TFormulaPiece>;

struct TFormulaPiece {
    enum class TKind { Text, Superscript, Subscript, Fraction };
    TKind kind = TKind::Text;
    QString text;                    // Text, Superscript, Subscript
    TFormula numerator, denominator;  // Fraction
};

inline TFormulaPiece Text(QString text) { return {TFormulaPiece::TKind::Text, std::move(text), {}, {}}; }
inline TFormulaPiece Sup(QString text) { return {TFormulaPiece::TKind::Superscript, std::move(text), {}, {}}; }
inline TFormulaPiece Sub(QString text) { return {TFormulaPiece::TKind::Subscript, std::move(text), {}, {}}; }
inline TFormulaPiece Fraction(TFormula numerator, TFormula denominator)
{
    return {TFormulaPiece::TKind::Fraction, {}, std::move(numerator), std::move(denominator)};
}

// The extent of a formula around its baseline, in points.
struct TFormulaBox {
    double width = 0;
    double ascent = 0;   // above the baseline
    double descent = 0;  // below it
    double Height() const { return ascent + descent; }
};

TFormulaBox MeasureFormula(const TFormula& formula, const QFont& font);

// Draws formula in font with its baseline starting at `baselineLeft`
// (device units), in the painter's pen.
void DrawFormula(QPainter& painter, QPointF baselineLeft, const TFormula& formula, const QFont& font);

}  // namespace chicago
