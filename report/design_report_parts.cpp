#include "report/design_report_parts.h"

#include "numeric/extended.h"
#include "report/report_text.h"
#include "report_model/report_numbers.h"
#include "storm/four_decimals.h"

namespace chicago {

namespace {

// A typed text longer than this is put into the formulas as the number it
// reads as (its full text is in the table of parameters).
constexpr std::size_t kLongestTypedText = 24;

}  // namespace

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Numerator(const QString& a, const QString& cTerm, const QString& p)
{
    return a + QStringLiteral("·(1") + cTerm + QStringLiteral("·lg ") + p + QStringLiteral(")");
}

TFormula Power(const QString& t, const QString& bTerm, const QString& n)
{
    return {Text(QStringLiteral("(") + t + bTerm + QStringLiteral(")")), Sup(n)};
}

std::vector<TFormulaPiece> UnitTimesMinN(const QString& unit)
{
    return {Text(QStringLiteral("  ") + unit + QStringLiteral("·min")), Sup(QStringLiteral("n"))};
}

TFormula Joined(TFormula a, const TFormula& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TDesignReportParts::TDesignReportParts(const TDesignReport& report)
    : r_(report), sep_(WritableSeparator(report.decimalSeparator.View())), p_(report.parameters)
{
}

QString TDesignReportParts::Fixed(double v, int decimals) const { return Q(ReportFixed(v, decimals, sep_)); }
QString TDesignReportParts::Significant(double v) const { return Q(ReportSignificant(v, sep_)); }
QString TDesignReportParts::Shortest(double v) const { return Q(ReportShortest(v, sep_)); }
QString TDesignReportParts::Whole(std::int64_t v) { return QString::number(static_cast<qlonglong>(v)); }

std::string_view TDesignReportParts::Trimmed(TParameter k) const
{
    std::string_view text = r_.texts[static_cast<std::size_t>(k)].View();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool TDesignReportParts::TooLongForFormula(TParameter k) const { return Trimmed(k).size() > kLongestTypedText; }

QString TDesignReportParts::Typed(TParameter k) const
{
    if (!TooLongForFormula(k))
        return Q(Trimmed(k));
    const double values[] = {p_.A, p_.b, p_.c, p_.n, p_.P, p_.T, p_.r};
    return Shortest(values[static_cast<std::size_t>(k)]);
}

QString TDesignReportParts::Term(TParameter k) const
{
    const QString text = Typed(k);
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral(" - ") + text.mid(1);
    if (text.startsWith(QLatin1Char('+')))
        return QStringLiteral(" + ") + text.mid(1);
    return QStringLiteral(" + ") + text;
}

double TDesignReportParts::PeakTime() const
{
    return ext::StoreDouble(ext::Mul(static_cast<Extended>(p_.r), p_.T));
}

void TDesignReportParts::Heading(TReportDocument& doc, const QString& text, bool newPage) const
{
    doc.AddSpace(8);
    AddHeading(doc, text, ReportFont(kReportHeadingSize), kReportHeadingHeight, newPage);
}

void TDesignReportParts::Paragraph(TReportDocument& doc, const QString& text, double size, double indent,
                                   QColor color, bool keepWithNext) const
{
    AddParagraph(doc, text, {.size = size, .indent = indent, .color = color, .keepWithNext = keepWithNext});
}

void TDesignReportParts::FormulaLine(TReportDocument& doc, const QString& label, TFormula formula, double at) const
{
    AddFormulaLine(doc, label, std::move(formula), ReportFont(kReportBodySize), ReportFont(kReportFormulaSize), at,
                   kReportBodySize * 1.4);
}

}  // namespace chicago
