#include "report/design_report.h"

#include <algorithm>
#include <memory>

#include <QPainter>
#include <QPen>
#include <QPointF>

#include "chart/fonts.h"
#include "export/storm_pattern.h"
#include "numeric/extended.h"
#include "report/design_report_parts.h"
#include "report/design_report_results.h"
#include "report/report_document.h"
#include "report/report_formula.h"
#include "report/report_table.h"
#include "report/report_text.h"
#include "report/sign_off.h"
#include "report_model/report_info.h"

namespace chicago {

namespace {

const QColor kFooterColor(80, 80, 80);
const QColor kWarningColor(170, 0, 0);
const QColor kWarningFill(255, 244, 240);

// The report's title: the pattern's own name, "芝加哥雨型设计暴雨",
// "嵌套时段雨型设计暴雨", "同频率分析法雨型设计暴雨".
QString ReportTitle(TStormPattern pattern) { return Q(PatternCaption(pattern)) + QStringLiteral("设计暴雨"); }

// The storms of the short-duration formulas: up to 180 minutes.
constexpr double kShortStormMinutes = 180;

// The method each pattern follows and the standards it comes from; a long
// storm (beyond 180 minutes) is one of the waterlogging studies of GB 51222.
// (A hyphen for minus: the report's face has no U+2212, and a second face
// would be embedded for it.)
QString MethodText(TStormPattern pattern, bool longStorm)
{
    const QString guideline = QStringLiteral("《城市暴雨强度公式编制和设计暴雨雨型确定技术导则》（2014）");
    const QString chicago = QStringLiteral("芝加哥雨型（Keifer 与 Chu，1957），即 GB 50014-2021《室外排水设计标准》与") +
                            guideline + QStringLiteral("所用的方法");
    QString text = QStringLiteral("计算方法：");
    switch (pattern) {
    case TStormPattern::Chicago: text += chicago; break;
    case TStormPattern::Nested:
        text += QStringLiteral("嵌套时段雨型：时段雨量 D(kΔt) - D((k - 1)Δt) 由大到小依次置于雨峰两侧，使雨峰处每 kΔt "
                               "分钟的窗口雨量等于同一重现期的公式雨量 D(kΔt)，即交替区块法（Chow、Maidment 与 Mays，"
                               "《Applied Hydrology》，1988）按雨峰位置 r 选择两侧；逐分钟点值为") + chicago;
        break;
    case TStormPattern::SameFrequency:
        text += QStringLiteral("同频率分析法雨型：典型暴雨按") + guideline +
                QStringLiteral("的同频率分析法逐窗口缩放，使雨峰处各历时 d 的窗口雨量等于同一重现期的公式雨量 D(d)；"
                               "逐分钟点值为") + chicago;
        break;
    }
    if (longStorm)
        text += QStringLiteral("；长历时设计暴雨用于内涝防治，依 GB 51222-2017《城镇内涝防治技术规范》");
    return text + QStringLiteral("。");
}

// The report's first pages: the title and sign-off, the run's warnings,
// the formula's source, the formula with the coefficients put in and the
// parameters; then the results (AddResultSections).
class TReportWriter : private TDesignReportParts {
public:
    TReportWriter(const TDesignReport& report, std::int64_t creationTime)
        : TDesignReportParts(report), signOff_(SignOffOf(report.info, creationTime))
    {
    }

    void Build(TReportDocument& doc)
    {
        Title(doc);
        AddSignOffBlock(doc, signOff_, ReportFont(kReportBodySize + 1));
        WarningBox(doc);
        SourceSection(doc);
        FormulaSection(doc);
        BandEquations(doc);
        ParameterSection(doc);
        AddResultSections(doc, *this);
    }

    TReportDocument::TFooter Footer() const
    {
        const QString shown = QStringLiteral("%1 · P = %2 年 · T = %3 分钟 · r = %4")
                                  .arg(ReportTitle(r_.pattern), Typed(TParameter::P), Typed(TParameter::T),
                                       Typed(TParameter::r));
        const QFont font = ReportFont(kReportFooterSize);
        const QFont leftFont = FittedFont(font, shown, 0.7 * kUnitsPerPoint * TPageGeometry{}.ContentWidth());
        return [font, leftFont, shown, signOff = signOff_](QPainter& painter, const QRectF& box, int page, int pages) {
            QPen pen(kFooterColor, 0.4 * kUnitsPerPoint);
            painter.setPen(pen);
            painter.drawLine(box.topLeft(), box.topRight());
            const double line = kReportFooterSize * 1.4 * kUnitsPerPoint;
            const QRectF text(box.left(), box.top() + 2 * kUnitsPerPoint, box.width(), line);
            UseFont(painter, leftFont);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
            UseFont(painter, font);
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
            DrawSignOffLine(painter, text.translated(0, line), signOff, font);
            painter.setPen(pen);
        };
    }

private:
    // Whether the report can name anything of where the formula comes from.
    static bool FormulaSourceKnown(const TResolvedFormula& f)
    {
        const TFormulaFileSource& s = f.source;
        return !s.city.empty() || !s.zone.empty() || !s.authority.empty() || !s.document.empty() || s.year != 0 ||
               !f.formText.empty();
    }

    // The date of the sign-off: the file's, or the day the report is made.
    static TSignOff SignOffOf(const TReportSignOffText& info, std::int64_t creationTime)
    {
        const auto q = [](const TReportText& text) { return Q(text.View()); };
        return {q(info.project),    q(info.organisation), q(info.preparedBy),
                q(info.checkedBy),  q(info.approvedBy),   q(info.number),
                info.date.size == 0 ? Q(ReportDate(creationTime)) : q(info.date)};
    }

    // ---- the sections ---------------------------------------------------

    void Title(TReportDocument& doc)
    {
        AddTitleBlock(doc, {.title = ReportTitle(r_.pattern),
                            .line = QStringLiteral("芝加哥雨型生成器 chicago-storm %1").arg(Q(r_.version.View())),
                            .titleFont = ReportFont(kReportTitleSize, true),
                            .lineFont = ReportFont(kReportBodySize),
                            .titleHeight = 28,
                            .lineHeight = 14,
                            .ruleAt = 46,
                            .height = 48});
    }

    // Where the formula, r and the method come from, and what computed them.
    void SourceSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("1  依据与来源"));
        const TResolvedFormula* f = r_.formula;
        QString formula;
        if (f != nullptr && FormulaSourceKnown(*f)) {
            // 苏州市 市区，苏州市气象局《…》，2025 年；形式：总公式（mm/min）
            const auto add = [&formula](std::string_view part, const QString& before, const QString& after) {
                if (part.empty())
                    return;
                if (!formula.isEmpty())
                    formula += before;
                formula += Q(part) + after;
            };
            const TFormulaFileSource& s = f->source;
            add(s.city, QString(), QString());
            add(s.zone, QStringLiteral(" "), QString());
            add(s.authority, QStringLiteral("，"), QString());
            const bool titled = s.document.starts_with("《");
            add(s.document, titled ? QString() : QStringLiteral("《"), titled ? QString() : QStringLiteral("》"));
            add(s.year != 0 ? std::to_string(s.year) : std::string(), QStringLiteral("，"), QStringLiteral(" 年"));
            add(f->formText, QStringLiteral("；形式："), QString());
        } else {
            formula = QStringLiteral("按输入的 A、b、c、n（总公式形式，未注明出处）");
        }
        Paragraph(doc, QStringLiteral("暴雨强度公式：") + formula + QStringLiteral("。"));
        const QString basis =
            r_.info.rBasis.size == 0 ? QStringLiteral("____________________________") : Q(r_.info.rBasis.View());
        Paragraph(doc, QStringLiteral("雨峰位置系数 r = %1 的依据：").arg(Typed(TParameter::r)) + basis);
        Paragraph(doc, MethodText(r_.pattern, static_cast<double>(r_.pointCount) - 1 > kShortStormMinutes));
        Paragraph(doc, QStringLiteral("计算程序：芝加哥雨型生成器 chicago-storm %1。").arg(Q(r_.version.View())));
    }

    // The warnings of the run, in a box: what the command line says on
    // standard error, for the reader of the page.
    void WarningBox(TReportDocument& doc)
    {
        if (r_.Warnings().empty())
            return;
        std::vector<QString> items;
        for (const TReportText& warning : r_.Warnings())
            items.push_back(Q(warning.View()));
        AddWarningBox(doc, QStringLiteral("警告：本计算书的结果请复核"), items,
                      {.font = ReportFont(kReportBodySize),
                       .titleFont = ReportFont(kReportBodySize, true),
                       .lineHeight = kReportBodySize * 1.55,
                       .pad = 6,
                       .color = kWarningColor,
                       .fill = kWarningFill});
    }

    void FormulaSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("2  暴雨强度公式"));
        const QString mmPerMin = QStringLiteral("  mm/min");
        const QString general = Numerator(QStringLiteral("A"), QStringLiteral(" + c"), QStringLiteral("P"));
        const QString typed = TypedNumerator(Typed(TParameter::A), QStringLiteral("P"));
        const TFormula power = Power(QStringLiteral("t"), Term(TParameter::b), Typed(TParameter::n));
        const TFormula generalPower = Power(QStringLiteral("t"), QStringLiteral(" + b"), QStringLiteral("n"));
        FormulaLine(doc, QStringLiteral("参数窗口公式"),
                    {Text(QStringLiteral("i = ")), Fraction({Text(QStringLiteral("q"))}, {Text(QStringLiteral("167"))}),
                     Text(QStringLiteral(" = ")),
                     Fraction({Text(general)}, Joined({Text(QStringLiteral("167·"))}, generalPower)),
                     Text(mmPerMin)});
        FormulaLine(doc, QStringLiteral("代入 A、b、c、n"),
                    {Text(QStringLiteral("i = ")),
                     Fraction({Text(typed)}, Joined({Text(QStringLiteral("167·"))}, power)), Text(mmPerMin)});

        // The two forms cities publish: q in L/(s*ha) with this program's A,
        // and i in mm/min with A1 = A/167.
        const double a1 = ext::StoreDouble(ext::Div(static_cast<Extended>(p_.A), kLitresPerHectareSecondInMmPerMinute));
        FormulaLine(doc, QStringLiteral("L/(s·ha) 形式"),
                    {Text(QStringLiteral("q = 167·i = ")), Fraction({Text(general)}, generalPower),
                     Text(QStringLiteral(" = ")), Fraction({Text(typed)}, power), Text(QStringLiteral("  L/(s·ha)"))});
        FormulaLine(doc, QStringLiteral("mm/min 形式"),
                    {Text(QStringLiteral("i = ")),
                     Fraction({Text(QStringLiteral("A")), Sub(QStringLiteral("1")),
                               Text(QStringLiteral("·(1 + c·lg P)"))},
                              generalPower),
                     Text(QStringLiteral(" = ")), Fraction({Text(TypedNumerator(Significant(a1), QStringLiteral("P")))}, power),
                     Text(mmPerMin)});
        FormulaLine(doc, QString(),
                    Joined({Text(QStringLiteral("A")), Sub(QStringLiteral("1")),
                            Text(QStringLiteral(" = A/167 = ") + Typed(TParameter::A) + QStringLiteral("/167 = ") + Significant(a1))},
                           UnitTimesMinN(QStringLiteral("mm/min"))));
        FormulaLine(doc, QStringLiteral("雨强系数 a"),
                    Joined({Text(QStringLiteral("a = ")), Fraction({Text(general)}, {Text(QStringLiteral("167"))}),
                            Text(QStringLiteral(" = ")),
                            Fraction({Text(TypedNumerator(Typed(TParameter::A), Typed(TParameter::P)))}, {Text(QStringLiteral("167"))}),
                            Text(QStringLiteral(" = ") + Significant(p_.IntensityCoefficient))},
                           Joined(UnitTimesMinN(QStringLiteral("mm/min")),
                                  {Text(QStringLiteral(",   i = ")), Fraction({Text(QStringLiteral("a"))}, generalPower)})));
    }

    // A·(1 + c·lg P) with the numbers put in; A alone for a formula file's
    // row or band, whose A, b, n are those of one P (c = 0).
    QString TypedNumerator(const QString& a, const QString& p) const
    {
        if (r_.formula != nullptr && r_.formula->form != TFormulaForm::Overall)
            return a;
        return Numerator(a, Term(TParameter::c), p);
    }

    // A band's equations and their values at the storm's P.
    void BandEquations(TReportDocument& doc)
    {
        if (r_.formula == nullptr || r_.formula->bandEquations.empty())
            return;
        QString text = QStringLiteral("区间参数在 P = %1 年：").arg(Typed(TParameter::P));
        for (std::size_t k = 0; k < r_.formula->bandEquations.size(); ++k)
            text += (k ? QStringLiteral("，") : QString()) + Q(r_.formula->bandEquations[k]);
        Paragraph(doc, text + QStringLiteral("。"));
    }

    // The template's windows hold D(d) minute by minute; blocks of a step
    // whose edges they do not fall on hold less. Said with the figures (of
    // the windows a block long or longer: a shorter one holds only part of
    // a block in any case), in the warnings' colour, rather than the
    // paragraph's "equals".
    void OffEdgeWindows(TReportDocument& doc)
    {
        const std::vector<std::int64_t> windows =
            PatternDurations(r_.pattern, static_cast<std::int64_t>(r_.pointCount) - 1);
        QString figures;
        for (const TIdfRow& row : r_.BlockCheck())
            if (row.duration >= r_.step && std::find(windows.begin(), windows.end(), row.duration) != windows.end() &&
                row.ratio < 0.99995)
                figures += (figures.isEmpty() ? QString() : QStringLiteral("，")) +
                           QStringLiteral("%1·D(%2)").arg(Fixed(row.ratio, 4), Whole(row.duration));
        if (figures.isEmpty())
            return;
        Paragraph(doc,
                  QStringLiteral("注意：典型暴雨的窗口不落在 %1 分钟时段的边界上，时段雨量中这些窗口只有 %2，"
                                 "不等于 D(d)；取 --step 1（1 分钟时段）时各窗口等于 D(d)。")
                      .arg(Whole(r_.step), figures),
                  kReportBodySize, 12, kWarningColor);
    }

    void ParameterSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("3  设计参数"));
        // The parameters under the parameter window's captions.
        TReportTable table({Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft});
        // A formula file's numbers are no input: they are its values at P.
        table.AddHeaderRow({{QStringLiteral("参数")},
                            {r_.formula != nullptr ? QStringLiteral("取值（公式文件）") : QStringLiteral("输入")},
                            {QStringLiteral("单位")}});
        const char* names[7] = {"A", "b", "c", "n", "P", "T", "r"};
        const QString captions[7] = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("n"), QStringLiteral("重现期 P"), QStringLiteral("暴雨历时 T"),
                                     QStringLiteral("峰值比例 r")};
        const QString units[7] = {QStringLiteral("L/(s·ha)·minⁿ"), QStringLiteral("min"), QString(), QString(),
                                  QStringLiteral("年"), QStringLiteral("分钟"), QString()};
        for (const TParameter k : kParameters)
            table.AddRow({captions[static_cast<int>(k)], Typed(k), units[static_cast<int>(k)]});
        table.AddTo(doc, ReportFont(kReportTableSize), {.fill = false});
        doc.AddSpace(4);
        for (const TParameter k : kParameters)
            if (TooLongForFormula(k))
                Paragraph(doc, QStringLiteral("%1 的输入原文：").arg(QLatin1String(names[static_cast<int>(k)])) +
                                   Q(Trimmed(k)));

        const std::int64_t blocks = static_cast<std::int64_t>(r_.BlockDepth().size());
        if (PeakFromR()) {
            Paragraph(doc, QStringLiteral("雨峰 t_p = r·T = %1 分钟（时段雨量由此算得）；逐分钟点值的雨峰在第 %2 分钟"
                                          "（r·T 取整）；时段 Δt = %3 分钟，共 %4 个时段。")
                               .arg(Shortest(PeakTime()), Whole(p_.PeakIndex), Whole(r_.step), Whole(blocks)));
        } else {
            Paragraph(doc, QStringLiteral("逐分钟点值的雨峰在第 %1 分钟（r·T 取整）；时段 Δt = %2 分钟，共 %3 个时段。")
                               .arg(Whole(p_.PeakIndex), Whole(r_.step), Whole(blocks)));
        }
        if (r_.pattern == TStormPattern::Nested)
            Paragraph(doc, QStringLiteral("雨型：嵌套时段雨型（同一重现期）。各时段雨量为 D(kΔt) - D((k-1)Δt)，"
                                          "最大者置于含第 r·T 分钟的时段，其余依次紧接已排时段之前或之后，"
                                          "取使雨峰前雨量占比最接近 r 的一侧；前 k 个时段合成的 kΔt 分钟雨量均为 "
                                          "D(kΔt)。数据文件与摘要仍为芝加哥雨型。"));
        if (r_.pattern == TStormPattern::SameFrequency)
            Paragraph(doc, QStringLiteral("雨型：同频率分析法雨型，典型暴雨 %1。以其雨峰为中心逐级取 5、10、15 …… T "
                                          "分钟的最大雨量时段（每级含前一级），各级之间的雨量按比例缩放，使各级时段雨量"
                                          "等于公式雨量 D(d)，级内雨型不变；雨峰位置取自典型暴雨，与 r 无关。数据文件与摘要仍为芝加哥雨型。")
                               .arg(Q(r_.templateName.View())));
        if (r_.pattern == TStormPattern::SameFrequency)
            OffEdgeWindows(doc);
        if (r_.scale != 1)
            Paragraph(doc, QStringLiteral("缩放系数 F = %1：以下雨强、雨量及公式雨量均已乘以 F；数据文件与摘要为原值。")
                               .arg(Shortest(r_.scale)));
        if (r_.Dated())
            Paragraph(doc, QStringLiteral("起始时刻 %1（第 0 分钟），结束时刻 %2（第 %3 分钟）。")
                               .arg(Q(r_.ClockTime(0)), Q(r_.ClockTime(p_.DurationMinutes)), Whole(p_.DurationMinutes)));
        if (r_.smoothed)
            Paragraph(doc, QStringLiteral("数据文件的逐分钟点值已作雨峰平滑（前后共 5 分钟）；时段雨量为公式本身的雨量。"));
    }

    TSignOff signOff_;
};

}  // namespace

std::string DesignReportPdf(const TDesignReport& report, std::int64_t creationTime)
{
    // Pages whose text is missing are no report.
    if (const std::optional<TMessage> problem = TextFontProblem())
        throw EException(*problem);
    TReportDocument doc;
    TReportWriter writer(report, creationTime);
    writer.Build(doc);
    const QByteArray pdf = doc.Pdf(ReportTitle(report.pattern),
                                   QStringLiteral("chicago-storm ") + Q(report.version.View()), creationTime, writer.Footer());
    return pdf.toStdString();
}

}  // namespace chicago
