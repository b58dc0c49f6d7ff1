#include "report/report_formula.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPen>

#include "report/report_document.h"

namespace chicago {

namespace {

// Sizes and positions as shares of the font's size: a script is drawn at
// about 77 % and raised (or lowered) by a share of the size; a fraction's bar sits
// at the height of a minus sign, with a small gap above and below it.
constexpr double kScript = 0.77;
constexpr double kRaise = 0.42;
constexpr double kLower = 0.18;
constexpr double kAxis = 0.30;
constexpr double kGap = 0.12;
constexpr double kBar = 0.05;
constexpr double kFractionSide = 0.12;

// The script's size to the half point, so that it is the size of other
// text (11 points give 8.5) and its face is loaded once.
QFont ScriptFont(const QFont& font)
{
    QFont script = font;
    script.setPointSizeF(std::round(font.pointSizeF() * kScript * 2) / 2);
    return script;
}

// Sizes in device units.
double Size(const QFont& font) { return font.pointSizeF() * kUnitsPerPoint; }

struct TBox {
    double width = 0, ascent = 0, descent = 0;
};

TBox Measure(const TFormula& formula, const QFont& font);

TBox MeasurePiece(const TFormulaPiece& piece, const QFont& font)
{
    TGlyphs& metrics = GlyphsOf(font);
    switch (piece.kind) {
    case TFormulaPiece::TKind::Text:
        return {metrics.Width(piece.text), metrics.Ascent(), metrics.Descent()};
    case TFormulaPiece::TKind::Superscript:
    case TFormulaPiece::TKind::Subscript: {
        TGlyphs& script = GlyphsOf(ScriptFont(font));
        const double shift = piece.kind == TFormulaPiece::TKind::Superscript ? kRaise * Size(font)
                                                                              : -kLower * Size(font);
        return {script.Width(piece.text), std::max(metrics.Ascent(), script.Ascent() + shift),
                std::max(metrics.Descent(), script.Descent() - shift)};
    }
    case TFormulaPiece::TKind::Fraction: {
        const TBox top = Measure(piece.numerator, font);
        const TBox bottom = Measure(piece.denominator, font);
        const double axis = kAxis * Size(font);
        const double gap = kGap * Size(font);
        return {std::max(top.width, bottom.width) + 2 * kFractionSide * Size(font),
                axis + gap + top.descent + top.ascent, bottom.ascent + gap + bottom.descent - axis};
    }
    }
    return {};
}

TBox Measure(const TFormula& formula, const QFont& font)
{
    TBox box;
    for (const TFormulaPiece& piece : formula) {
        const TBox p = MeasurePiece(piece, font);
        box.width += p.width;
        box.ascent = std::max(box.ascent, p.ascent);
        box.descent = std::max(box.descent, p.descent);
    }
    return box;
}

void Draw(QPainter& painter, QPointF at, const TFormula& formula, const QFont& font)
{
    for (const TFormulaPiece& piece : formula) {
        const TBox box = MeasurePiece(piece, font);
        switch (piece.kind) {
        case TFormulaPiece::TKind::Text:
            UseFont(painter, font);
            painter.drawText(at, piece.text);
            break;
        case TFormulaPiece::TKind::Superscript:
        case TFormulaPiece::TKind::Subscript: {
            const double shift = piece.kind == TFormulaPiece::TKind::Superscript ? kRaise * Size(font)
                                                                                  : -kLower * Size(font);
            UseFont(painter, ScriptFont(font));
            painter.drawText(at - QPointF(0, shift), piece.text);
            break;
        }
        case TFormulaPiece::TKind::Fraction: {
            const TBox top = Measure(piece.numerator, font);
            const TBox bottom = Measure(piece.denominator, font);
            const double axis = at.y() - kAxis * Size(font);
            const double gap = kGap * Size(font);
            const double inner = box.width - 2 * kFractionSide * Size(font);
            const double left = at.x() + kFractionSide * Size(font);
            Draw(painter, QPointF(left + (inner - top.width) / 2, axis - gap - top.descent), piece.numerator, font);
            Draw(painter, QPointF(left + (inner - bottom.width) / 2, axis + gap + bottom.ascent), piece.denominator,
                 font);
            painter.save();
            QPen pen = painter.pen();
            pen.setWidthF(kBar * Size(font));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(left, axis), QPointF(left + inner, axis));
            painter.restore();
            break;
        }
        }
        at.rx() += box.width;
    }
}

}  // namespace

TFormulaBox MeasureFormula(const TFormula& formula, const QFont& font)
{
    const TBox box = Measure(formula, font);
    return {box.width / kUnitsPerPoint, box.ascent / kUnitsPerPoint, box.descent / kUnitsPerPoint};
}

void DrawFormula(QPainter& painter, QPointF baselineLeft, const TFormula& formula, const QFont& font)
{
    Draw(painter, baselineLeft, formula, font);
}

}  // namespace chicago
