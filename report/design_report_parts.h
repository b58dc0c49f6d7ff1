// What every section of the design report (report/design_report.h) is
// written with: its type sizes, its numbers and typed parameters as the
// pages write them, and its headings, paragraphs and formula lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QString>

#include "report/report_document.h"
#include "report/report_formula.h"
#include "report_model/design_report_model.h"

namespace chicago {

// Type sizes, points: few of them, since each size of the face is looked
// up and loaded on its own.
inline constexpr double kReportTitleSize = 18;
inline constexpr double kReportHeadingSize = 11;
inline constexpr double kReportFormulaSize = 11;
inline constexpr double kReportBodySize = 8.5;  // text, tables, notes and the foot of the page
inline constexpr double kReportTableSize = kReportBodySize;
inline constexpr double kReportFooterSize = kReportBodySize;
inline constexpr double kReportHeadingHeight = kReportHeadingSize * 1.7;

// The seven parameters, in the order of the parameter window.
enum class TParameter { A, b, c, n, P, T, r };
inline constexpr TParameter kParameters[] = {TParameter::A, TParameter::b, TParameter::c, TParameter::n,
                                             TParameter::P, TParameter::T, TParameter::r};

QString Q(std::string_view text);

// "x·(1 + c·lg y)" with the texts given (the symbols or the values).
QString Numerator(const QString& a, const QString& cTerm, const QString& p);
// "(t + b)" and its exponent.
TFormula Power(const QString& t, const QString& bTerm, const QString& n);
// The unit of a coefficient of the formula (A, A1, a): `unit`·min^n.
std::vector<TFormulaPiece> UnitTimesMinN(const QString& unit);
TFormula Joined(TFormula a, const TFormula& b);

class TDesignReportParts {
public:
    explicit TDesignReportParts(const TDesignReport& report);

    const TDesignReport& Report() const { return r_; }
    const TStormParameters& Parameters() const { return r_.parameters; }
    // The separator the numbers are written with.
    const std::string& Separator() const { return sep_; }

    // ---- numbers ----------------------------------------------------------
    QString Fixed(double v, int decimals) const;
    QString Significant(double v) const;
    QString Shortest(double v) const;
    static QString Whole(std::int64_t v);

    // ---- the parameters as typed ------------------------------------------
    // As typed, without its surrounding spaces.
    std::string_view Trimmed(TParameter k) const;
    // As it goes into a formula: as typed, without its surrounding spaces;
    // a very long text as the number it is.
    QString Typed(TParameter k) const;
    // " + x" or " - x": the parameter as a term added to what comes before it.
    QString Term(TParameter k) const;
    // Whether the parameter's text is too long to go into a formula.
    bool TooLongForFormula(TParameter k) const;

    // ---- the peak -----------------------------------------------------------
    // Whether the blocks' peak is placed by r (the Chicago storm, the nested
    // one); a same-frequency storm's is its template's.
    bool PeakFromR() const { return r_.pattern != TStormPattern::SameFrequency; }
    // t_p = r*T as the blocks use it (the extended product, stored), not
    // rounded to a minute.
    double PeakTime() const;

    // ---- pieces of the page ---------------------------------------------------
    void Heading(TReportDocument& doc, const QString& text, bool newPage = false) const;
    void Paragraph(TReportDocument& doc, const QString& text, double size = kReportBodySize, double indent = 12,
                   QColor color = Qt::black, bool keepWithNext = false) const;
    // A labelled formula: the label, then the formula from `at` points,
    // smaller where it would not fit beside it.
    void FormulaLine(TReportDocument& doc, const QString& label, TFormula formula, double at = 118) const;

protected:
    const TDesignReport& r_;
    const std::string sep_;
    const TStormParameters& p_;
};

}  // namespace chicago
