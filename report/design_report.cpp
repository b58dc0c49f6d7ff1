#include "report/design_report.h"

#include "chart/fonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QTextLayout>

#include "chart/report_chart.h"
#include "export/picture_format.h"
#include "report_model/report_numbers.h"
#include "numeric/extended.h"
#include "report/report_document.h"
#include "report/report_formula.h"
#include "report/report_table.h"
#include "report/sign_off.h"
#include "storm/four_decimals.h"

namespace chicago {

namespace {

// Type sizes, points: few of them, since each size of the face is looked
// up and loaded on its own.
constexpr double kTitleSize = 18;
constexpr double kHeadingSize = 11;
constexpr double kFormulaSize = 11;
constexpr double kBodySize = 8.5;  // text, tables, notes and the foot of the page
constexpr double kTableSize = kBodySize;
constexpr double kFooterSize = kBodySize;

// The hyetograph: the report picture at 800 x 600 of its pixels, drawn
// this many points wide.
constexpr double kChartWidth = 440;
constexpr double kChartPixelsWide = kPictureWidth;
constexpr double kChartPixelsHigh = kPictureHeight;

// A typed text longer than this is put into the formulas as the number it
// reads as (its full text is in the table of parameters).
constexpr std::size_t kLongestTypedText = 24;

const QColor kRuleColor(0, 0, 0);
const QColor kFooterColor(80, 80, 80);
const QColor kWarningColor(170, 0, 0);
const QColor kWarningFill(255, 244, 240);

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class TReportWriter {
public:
    TReportWriter(const TDesignReport& report, std::int64_t creationTime)
        : r_(report), sep_(WritableSeparator(report.decimalSeparator.View())), p_(report.parameters),
          signOff_(SignOffOf(report.info, creationTime))
    {
    }

    void Build(TReportDocument& doc)
    {
        Title(doc);
        AddSignOffBlock(doc, signOff_, ReportFont(kBodySize + 1));
        WarningBox(doc);
        SourceSection(doc);
        FormulaSection(doc);
        ParameterSection(doc);
        ResultSection(doc);
        HyetographSection(doc);
        CheckSection(doc);
        BlockSection(doc);
    }

    TReportDocument::TFooter Footer() const
    {
        const QString left = QStringLiteral("芝加哥雨型设计暴雨 · P = %1 年 · T = %2 分钟 · r = %3")
                                 .arg(Put(4), Put(5), Put(6));
        const QFont font = ReportFont(kFooterSize);
        const QString shown = ReportMetrics(font).elidedText(left, Qt::ElideRight,
                                                             0.7 * kUnitsPerPoint * TPageGeometry{}.ContentWidth());
        return [font, shown, signOff = signOff_](QPainter& painter, const QRectF& box, int page, int pages) {
            QPen pen(kFooterColor, 0.4 * kUnitsPerPoint);
            painter.setPen(pen);
            painter.drawLine(box.topLeft(), box.topRight());
            const double line = kFooterSize * 1.4 * kUnitsPerPoint;
            const QRectF text(box.left(), box.top() + 2 * kUnitsPerPoint, box.width(), line);
            UseFont(painter, font);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
            DrawSignOffLine(painter, text.translated(0, line), signOff, font);
            painter.setPen(pen);
        };
    }

private:
    // ---- numbers --------------------------------------------------------

    QString Fixed(double v, int decimals) const { return Q(ReportFixed(v, decimals, sep_)); }
    QString Significant(double v) const { return Q(ReportSignificant(v, sep_)); }
    QString Shortest(double v) const { return Q(ReportShortest(v, sep_)); }
    static QString Whole(std::int64_t v) { return QString::number(static_cast<qlonglong>(v)); }

    // Parameter k (A b c n P T r) as typed, without its surrounding spaces.
    std::string_view Trimmed(int k) const
    {
        std::string_view text = r_.texts[static_cast<std::size_t>(k)].View();
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    }

    // Parameter k as it goes into a formula: as typed,
    // without its surrounding spaces; a very long text as the number it is.
    QString Put(int k) const
    {
        const std::string_view text = Trimmed(k);
        if (text.size() <= kLongestTypedText)
            return Q(text);
        const double values[7] = {p_.A, p_.b, p_.c, p_.n, p_.P, p_.T, p_.r};
        return Shortest(values[k]);
    }

    // " + x" or " - x": parameter k as a term added to what comes before it.
    QString Term(int k) const
    {
        const QString text = Put(k);
        if (text.startsWith(QLatin1Char('-')))
            return QStringLiteral(" - ") + text.mid(1);
        if (text.startsWith(QLatin1Char('+')))
            return QStringLiteral(" + ") + text.mid(1);
        return QStringLiteral(" + ") + text;
    }

    // "x·(1 + c·lg y)" with the texts given (the symbols or the values).
    static QString Numerator(const QString& a, const QString& cTerm, const QString& p)
    {
        return a + QStringLiteral("·(1") + cTerm + QStringLiteral("·lg ") + p + QStringLiteral(")");
    }

    // "(t + b)" and its exponent.
    static TFormula Power(const QString& t, const QString& bTerm, const QString& n)
    {
        return {Text(QStringLiteral("(") + t + bTerm + QStringLiteral(")")), Sup(n)};
    }

    // The unit of a coefficient of the formula (A, A1, a): `unit`·min^n.
    static std::vector<TFormulaPiece> UnitTimesMinN(const QString& unit)
    {
        return {Text(QStringLiteral("  ") + unit + QStringLiteral("·min")), Sup(QStringLiteral("n"))};
    }

    static TFormula Joined(TFormula a, const TFormula& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Whether the blocks' peak is placed by r (the Chicago storm, the nested
    // one); a same-frequency storm's is its template's.
    bool PeakFromR() const { return r_.pattern != TStormPattern::SameFrequency; }

    // t_p = r*T as the blocks use it (the extended product, stored), not
    // rounded to a minute.
    double PeakTime() const { return ext::StoreDouble(ext::Mul(static_cast<Extended>(p_.r), p_.T)); }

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

    // ---- pieces of the page -------------------------------------------------

    static constexpr double kHeadingHeight = kHeadingSize * 1.7;

    void Heading(TReportDocument& doc, const QString& text, bool newPage = false)
    {
        doc.AddSpace(8);
        const QFont font = ReportFont(kHeadingSize);
        const double width = doc.page().ContentWidth();
        doc.Add(
            kHeadingHeight,
            [font, text, width](QPainter& painter, QPointF origin) {
                UseFont(painter, font);
                painter.setPen(Qt::black);
                painter.drawText(QRectF(origin, QSizeF(width * kUnitsPerPoint, kHeadingHeight * kUnitsPerPoint)),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
            },
            {.keepWithNext = true, .newPage = newPage});
    }

    // A paragraph of a few lines stays on one page; a longer one may break
    // anywhere but after its first line or before its last.
    static bool KeepLineWithNext(std::size_t k, std::size_t lines)
    {
        return k + 1 < lines && (lines <= 4 || k == 0 || k + 2 == lines);
    }

    // A paragraph, wrapped to the page (at word ends where it can), one
    // block a line.
    void Paragraph(TReportDocument& doc, const QString& text, double size = kBodySize, double indent = 12,
                   QColor color = Qt::black, bool keepWithNext = false)
    {
        const QFont font = ReportFont(size);
        auto layout = std::make_shared<QTextLayout>(text, font, ReportDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        double y = 0;
        const double lineHeight = size * 1.55 * kUnitsPerPoint;
        std::vector<QTextLine> lines;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth((doc.page().ContentWidth() - indent) * kUnitsPerPoint);
            line.setPosition(QPointF(0, y));
            y += lineHeight;
            lines.push_back(line);
        }
        layout->endLayout();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const double top = lines[k].y();
            const double lead = (lineHeight - lines[k].height()) / 2;
            doc.Add(
                size * 1.55,
                [layout, k, top, lead, indent, color](QPainter& painter, QPointF origin) {
                    painter.setPen(color);
                    layout->lineAt(static_cast<int>(k))
                        .draw(&painter, origin + QPointF(indent * kUnitsPerPoint, lead - top));
                },
                {.keepWithNext = keepWithNext || KeepLineWithNext(k, lines.size())});
        }
    }

    // A labelled formula: the label, then the formula from `at` points,
    // smaller where it would not fit beside it.
    void FormulaLine(TReportDocument& doc, const QString& label, TFormula formula, double at = 118)
    {
        const double room = doc.page().ContentWidth() - at;
        QFont font = ReportFont(kFormulaSize);
        TFormulaBox box = MeasureFormula(formula, font);
        if (box.width > room) {
            font.setPointSizeF(std::max(4.0, kFormulaSize * room / box.width * 0.99));
            box = MeasureFormula(formula, font);
        }
        const double height = std::max(box.Height(), kBodySize * 1.4) + 5;
        const QFont labelFont = ReportFont(kBodySize);
        auto shared = std::make_shared<TFormula>(std::move(formula));
        doc.Add(height, [=](QPainter& painter, QPointF origin) {
            const double u = kUnitsPerPoint;
            const double baseline = origin.y() + (2.5 + box.ascent + (height - 5 - box.Height()) / 2) * u;
            painter.setPen(Qt::black);
            UseFont(painter, labelFont);
            painter.drawText(QPointF(origin.x() + 12 * u, baseline), label);
            DrawFormula(painter, QPointF(origin.x() + at * u, baseline), *shared, font);
        });
    }

    // ---- the sections ---------------------------------------------------

    void Title(TReportDocument& doc)
    {
        const QFont title = ReportFont(kTitleSize, true);
        const QFont program = ReportFont(kBodySize);
        const QString line = QStringLiteral("芝加哥雨型生成器 chicago-storm %1").arg(Q(r_.version.View()));
        const double width = doc.page().ContentWidth();
        doc.Add(48, [=](QPainter& painter, QPointF origin) {
            const double u = kUnitsPerPoint;
            painter.setPen(Qt::black);
            UseFont(painter, title);
            painter.drawText(QRectF(origin, QSizeF(width * u, 28 * u)), Qt::AlignHCenter | Qt::AlignVCenter,
                             QStringLiteral("芝加哥雨型设计暴雨"));
            UseFont(painter, program);
            painter.drawText(QRectF(origin + QPointF(0, 28 * u), QSizeF(width * u, 14 * u)),
                             Qt::AlignHCenter | Qt::AlignVCenter,
                             ReportMetrics(program).elidedText(line, Qt::ElideMiddle, width * u));
            QPen pen(kRuleColor, 0.8 * u);
            painter.setPen(pen);
            painter.drawLine(origin + QPointF(0, 46 * u), origin + QPointF(width * u, 46 * u));
        });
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
        Paragraph(doc, QStringLiteral("雨峰位置系数 r = %1 的依据：").arg(Put(6)) + basis);
        QString method = QStringLiteral("计算方法：芝加哥雨型（Keifer 与 Chu，1957），即 GB 50014-2021《室外排水设计标准》"
                                        "与《城市暴雨强度公式编制和设计暴雨雨型确定技术导则》（2014）所用的方法");
        if (r_.pattern != TStormPattern::Chicago)
            method += QStringLiteral("，用于逐分钟点值；时段雨量为%1（见第 3 节）").arg(Q(PatternCaption(r_.pattern)));
        Paragraph(doc, method + QStringLiteral("。"));
        Paragraph(doc, QStringLiteral("计算程序：芝加哥雨型生成器 chicago-storm %1。").arg(Q(r_.version.View())));
    }

    // The warnings of the run, in a box: what the command line says on
    // standard error, for the reader of the page.
    void WarningBox(TReportDocument& doc)
    {
        if (r_.Warnings().empty())
            return;
        const QFont font = ReportFont(kBodySize);
        const QFont title = ReportFont(kBodySize, true);
        const double width = doc.page().ContentWidth();
        const double pad = 6;
        const double lineHeight = kBodySize * 1.55;
        auto layouts = std::make_shared<std::vector<std::unique_ptr<QTextLayout>>>();
        double height = pad + lineHeight;  // the box's title line
        for (const TReportText& warning : r_.Warnings()) {
            auto layout = std::make_unique<QTextLayout>(QStringLiteral("• ") + Q(warning.View()), font, ReportDevice());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout->setTextOption(option);
            layout->beginLayout();
            double y = 0;
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth((width - 2 * pad) * kUnitsPerPoint);
                line.setPosition(QPointF(0, y));
                y += lineHeight * kUnitsPerPoint;
            }
            layout->endLayout();
            height += layout->lineCount() * lineHeight;
            layouts->push_back(std::move(layout));
        }
        height += pad;
        doc.AddSpace(6);
        doc.Add(height, [=](QPainter& painter, QPointF origin) {
            const double u = kUnitsPerPoint;
            const QRectF box(origin, QSizeF(width * u, height * u));
            painter.save();
            painter.setPen(QPen(kWarningColor, 1.0 * u));
            painter.setBrush(kWarningFill);
            painter.drawRect(box.adjusted(0.5 * u, 0.5 * u, -0.5 * u, -0.5 * u));
            painter.restore();
            painter.setPen(kWarningColor);
            UseFont(painter, title);
            painter.drawText(QRectF(origin + QPointF(pad * u, pad * u), QSizeF((width - 2 * pad) * u, lineHeight * u)),
                             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("警告：本计算书的结果请复核"));
            painter.setPen(Qt::black);
            double y = origin.y() + (pad + lineHeight) * u;
            for (const auto& layout : *layouts) {
                for (int k = 0; k < layout->lineCount(); ++k) {
                    const QTextLine line = layout->lineAt(k);
                    const double lead = (lineHeight * u - line.height()) / 2;
                    line.draw(&painter, QPointF(origin.x() + pad * u, y + lead - line.y()));
                    y += lineHeight * u;
                }
            }
        });
    }

    void FormulaSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("2  暴雨强度公式"));
        const QString mmPerMin = QStringLiteral("  mm/min");
        const QString general = Numerator(QStringLiteral("A"), QStringLiteral(" + c"), QStringLiteral("P"));
        const QString typed = Numerator(Put(0), Term(2), QStringLiteral("P"));
        const TFormula power = Power(QStringLiteral("t"), Term(1), Put(3));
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
                     Text(QStringLiteral(" = ")), Fraction({Text(Numerator(Significant(a1), Term(2), QStringLiteral("P")))}, power),
                     Text(mmPerMin)});
        FormulaLine(doc, QString(),
                    Joined({Text(QStringLiteral("A")), Sub(QStringLiteral("1")),
                            Text(QStringLiteral(" = A/167 = ") + Put(0) + QStringLiteral("/167 = ") + Significant(a1))},
                           UnitTimesMinN(QStringLiteral("mm/min"))));
        FormulaLine(doc, QStringLiteral("雨强系数 a"),
                    Joined({Text(QStringLiteral("a = ")), Fraction({Text(general)}, {Text(QStringLiteral("167"))}),
                            Text(QStringLiteral(" = ")),
                            Fraction({Text(Numerator(Put(0), Term(2), Put(4)))}, {Text(QStringLiteral("167"))}),
                            Text(QStringLiteral(" = ") + Significant(p_.IntensityCoefficient))},
                           Joined(UnitTimesMinN(QStringLiteral("mm/min")),
                                  {Text(QStringLiteral(",   i = ")), Fraction({Text(QStringLiteral("a"))}, generalPower)})));
    }

    void ParameterSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("3  设计参数"));
        // The parameters under the parameter window's captions.
        TReportTable table({Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft});
        table.AddHeaderRow({{QStringLiteral("参数")}, {QStringLiteral("输入")}, {QStringLiteral("单位")}});
        const char* names[7] = {"A", "b", "c", "n", "P", "T", "r"};
        const QString captions[7] = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("n"), QStringLiteral("重现期 P"), QStringLiteral("暴雨历时 T"),
                                     QStringLiteral("峰值比例 r")};
        const QString units[7] = {QStringLiteral("L/(s·ha)·min^n"), QStringLiteral("min"), QString(), QString(),
                                  QStringLiteral("年"), QStringLiteral("分钟"), QString()};
        for (int k = 0; k < 7; ++k)
            table.AddRow({captions[k], Put(k), units[k]});
        table.AddTo(doc, ReportFont(kTableSize), {.fill = false});
        doc.AddSpace(4);
        for (int k = 0; k < 7; ++k)
            if (Trimmed(k).size() > kLongestTypedText)
                Paragraph(doc, QStringLiteral("%1 的输入原文：").arg(QLatin1String(names[k])) + Q(Trimmed(k)));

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
        if (r_.scale != 1)
            Paragraph(doc, QStringLiteral("缩放系数 F = %1：以下雨强、雨量及公式雨量均已乘以 F；数据文件与摘要为原值。")
                               .arg(Shortest(r_.scale)));
        if (r_.Dated())
            Paragraph(doc, QStringLiteral("起始时刻 %1（第 0 分钟），结束时刻 %2（第 %3 分钟）。")
                               .arg(Q(r_.ClockTime(0)), Q(r_.ClockTime(p_.DurationMinutes)), Whole(p_.DurationMinutes)));
        if (r_.smoothed)
            Paragraph(doc, QStringLiteral("数据文件的逐分钟点值已作雨峰平滑（前后共 5 分钟）；时段雨量为公式本身的雨量。"));
    }

    // What a reviewer reads first: the design depth, then the blocks' sum
    // that should equal it, then the summary's total and why it is larger.
    void ResultSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("4  计算结果"));
        const bool scaled = r_.scale != 1;
        if (!r_.BlockCheck().empty()) {
            const QString f = scaled ? QStringLiteral("F·") : QString();
            FormulaLine(doc, QStringLiteral("公式雨量（设计雨量）"),
                        {Text(f + QStringLiteral("D(T) = ") + f),
                         Fraction({Text(QStringLiteral("a·T"))},
                                  Power(QStringLiteral("T"), QStringLiteral(" + b"), QStringLiteral("n"))),
                         Text(QStringLiteral(" = ") + Fixed(r_.BlockCheck().back().formulaDepth, 4) + QStringLiteral(" mm"))},
                        150);
        }
        TReportTable table({Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft});
        if (!r_.BlockCumulative().empty())
            table.AddRow({QStringLiteral("时段雨量之和（Δt = %1 分钟）").arg(Whole(r_.step)),
                          Fixed(r_.BlockCumulative().back(), 4), QStringLiteral("mm")});
        table.AddRow({QStringLiteral("累计雨量（摘要，逐分钟点值之和）"), Q(FormatFourDecimals(r_.summaryTotal, sep_)),
                      QStringLiteral("mm")});
        if (scaled)
            table.AddRow({QStringLiteral("逐分钟点值之和 × F"), Fixed(r_.pointTotal, 4), QStringLiteral("mm")});
        if (!r_.Points().empty()) {
            const auto peak = std::max_element(r_.Points().begin(), r_.Points().end());
            table.AddRow({QStringLiteral("最大 1 分钟雨强（点值）"), Fixed(*peak, 4),
                          QStringLiteral("mm/min，第 %1 分钟").arg(Whole(peak - r_.Points().begin()))});
        }
        if (!r_.BlockDepth().empty()) {
            if (PeakFromR())
                table.AddRow({QStringLiteral("雨峰 t_p = r·T"), Shortest(PeakTime()), QStringLiteral("min，") + PeakBlock()});
            const auto largest = std::max_element(r_.BlockDepth().begin(), r_.BlockDepth().end());
            const std::int64_t k = largest - r_.BlockDepth().begin();
            table.AddRow({QStringLiteral("最大时段雨量（Δt = %1 分钟）").arg(Whole(r_.step)), Fixed(*largest, 4),
                          QStringLiteral("mm（%1 mm/min），第 %2 时段，第 %3–%4 分钟")
                              .arg(Fixed(r_.BlockIntensity()[static_cast<std::size_t>(k)], 4), Whole(k + 1),
                                   Whole(k * r_.step), Whole((k + 1) * r_.step))});
        }
        table.AddTo(doc, ReportFont(kBodySize), {.ruled = false, .fill = false});
        Paragraph(doc,
                  QStringLiteral("注：摘要（与窗口所示相同）的累计雨量是第 0 至 %1 分钟共 %2 个瞬时点值各按 1 分钟相加之和，"
                                 "比暴雨历时多计 1 分钟，且雨峰处的瞬时雨强按整分钟计，故大于公式雨量 D(T)；"
                                 "设计取用 D(T) 与时段雨量。")
                      .arg(Whole(p_.DurationMinutes), Whole(static_cast<std::int64_t>(p_.DurationMinutes) + 1)),
                  kBodySize, 12, QColor(60, 60, 60));
        IntensityTable(doc);
        Paragraph(doc, QStringLiteral("摘要：") + Q(r_.summary.View()));
    }

    // The block t_p lies in, or the two it lies between.
    QString PeakBlock() const
    {
        const double tp = PeakTime();
        const std::int64_t count = static_cast<std::int64_t>(r_.BlockDepth().size());
        const double step = static_cast<double>(r_.step);
        std::int64_t k = static_cast<std::int64_t>(std::floor(tp / step));
        if (static_cast<double>(k) * step == tp && k > 0 && k < count)
            return QStringLiteral("第 %1、%2 时段之间（第 %3 分钟）").arg(Whole(k), Whole(k + 1), Whole(k * r_.step));
        k = std::clamp<std::int64_t>(k, 0, count - 1);
        return QStringLiteral("位于第 %1 时段（第 %2–%3 分钟）")
            .arg(Whole(k + 1), Whole(k * r_.step), Whole((k + 1) * r_.step));
    }

    // q and i of the formula at the standard durations up to T, across the
    // page as the formula reports print them.
    void IntensityTable(TReportDocument& doc)
    {
        const std::span<const TIntensityRow> rows = r_.IntensityTable();
        if (rows.empty())
            return;
        Paragraph(doc,
                  QStringLiteral("暴雨强度公式查算表（P = %1 年%2）：").arg(Put(4), r_.scale != 1 ? QStringLiteral("，公式本身的值，未乘 F") : QString()),
                  kBodySize, 12, Qt::black, true);
        std::vector<Qt::Alignment> columns(rows.size() + 1, Qt::AlignRight);
        columns[0] = Qt::AlignLeft;
        TReportTable table(columns);
        std::vector<TReportTable::TCell> header{{QStringLiteral("历时 t (min)")}};
        std::vector<QString> q{QStringLiteral("q (L/(s·ha))")};
        std::vector<QString> i{QStringLiteral("i (mm/min)")};
        for (const TIntensityRow& row : rows) {
            header.push_back({Whole(row.duration)});
            q.push_back(Fixed(row.q, 2));
            i.push_back(Fixed(row.i, 4));
        }
        table.AddHeaderRow(std::move(header));
        table.AddRow(std::move(q));
        table.AddRow(std::move(i));
        table.AddTo(doc, ReportFont(kTableSize));
    }

    void HyetographSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("5  雨型过程线"));
        const double height = kChartWidth * kChartPixelsHigh / kChartPixelsWide;
        const double left = (doc.page().ContentWidth() - kChartWidth) / 2;
        auto points = std::make_shared<std::vector<QPointF>>();
        points->reserve(r_.BlockIntensity().size());
        for (std::size_t k = 0; k < r_.BlockIntensity().size(); ++k)
            points->emplace_back(static_cast<double>(k) * static_cast<double>(r_.step), r_.BlockIntensity()[k]);
        const TChartBlocks blocks{static_cast<double>(r_.step)};
        doc.Add(height, [points, blocks, left, height, sep = sep_](QPainter& painter, QPointF origin) {
            const double u = kUnitsPerPoint;
            painter.save();
            painter.translate(origin + QPointF(left * u, 0));
            painter.scale(kChartWidth * u / kChartPixelsWide, height * u / kChartPixelsHigh);
            PaintReportChart(painter, QRectF(0, 0, kChartPixelsWide, kChartPixelsHigh), *points, blocks, sep);
            painter.restore();
        }, {.keepWithNext = true});
        QString note = QStringLiteral("时段雨强（Δt = %1 分钟）").arg(Whole(r_.step));
        if (r_.pattern != TStormPattern::Chicago)
            note = Q(PatternCaption(r_.pattern)) + QStringLiteral("，") + note;
        if (r_.Dated())
            note += QStringLiteral("，第 0 分钟为 %1").arg(Q(r_.ClockTime(0)));
        if (r_.scale != 1)
            note += QStringLiteral("，已乘缩放系数 F = %1").arg(Shortest(r_.scale));
        Paragraph(doc, note + QStringLiteral("。"), kBodySize, 12, QColor(60, 60, 60));
    }

    void CheckSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("6  暴雨强度公式校核"));
        const QString fd = r_.scale != 1 ? QStringLiteral("F·D(d)") : QStringLiteral("D(d)");
        TReportTable table(std::vector<Qt::Alignment>(8, Qt::AlignRight));
        table.AddHeaderRow({{QStringLiteral("历时 d")}, {QStringLiteral("公式雨量")}, {QStringLiteral("逐分钟点值"), 3},
                            {QStringLiteral("%1 分钟时段").arg(Whole(r_.step)), 3}});
        table.AddHeaderRow({{QStringLiteral("(min)")}, {fd + QStringLiteral(" (mm)")}, {QStringLiteral("最大雨量 (mm)")},
                            {QStringLiteral("起点 (min)")}, {QStringLiteral("比值")}, {QStringLiteral("最大雨量 (mm)")},
                            {QStringLiteral("起点 (min)")}, {QStringLiteral("比值")}});
        // The rows of both checks by duration; a duration only one of them
        // has (1 minute, the step) leaves the other's cells empty.
        std::size_t i = 0, j = 0;
        const auto cells = [&](const TIdfRow* row, std::vector<QString>& out) {
            if (row == nullptr) {
                out.insert(out.end(), {QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—")});
                return;
            }
            out.insert(out.end(), {Fixed(row->windowDepth, 4), Whole(row->windowStart), Fixed(row->ratio, 4)});
        };
        while (i < r_.PointCheck().size() || j < r_.BlockCheck().size()) {
            const TIdfRow* point = i < r_.PointCheck().size() ? &r_.PointCheck()[i] : nullptr;
            const TIdfRow* block = j < r_.BlockCheck().size() ? &r_.BlockCheck()[j] : nullptr;
            if (point != nullptr && block != nullptr) {
                if (point->duration < block->duration)
                    block = nullptr;
                else if (block->duration < point->duration)
                    point = nullptr;
            }
            const TIdfRow& any = point != nullptr ? *point : *block;
            std::vector<QString> row{Whole(any.duration), Fixed(any.formulaDepth, 4)};
            cells(point, row);
            cells(block, row);
            table.AddRow(std::move(row));
            i += point != nullptr;
            j += block != nullptr;
        }
        table.AddTo(doc, ReportFont(kTableSize));
    }

    // The blocks start a page, so that their pages are the table's own.
    void BlockSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("7  时段雨量表（Δt = %1 分钟）").arg(Whole(r_.step)), true);
        const std::size_t count = r_.BlockDepth().size();
        const bool listAll = count <= kReportListedBlocks || (r_.allBlocks && count <= kReportMostBlocks);
        if (listAll) {
            BlockTable(0, count, 0, 0).AddTo(doc, ReportFont(kTableSize));
            return;
        }
        // A long table keeps its first page and its last; the first page's
        // last line says how many blocks lie between. The size of type is
        // the one that fits a sample of their rows, more than either page
        // holds, so that it fits the rows of both.
        const std::size_t sample = std::min<std::size_t>(200, count / 2);
        const QFont font =
            BlockTable(0, sample, count - sample, count).FittedFont(ReportFont(kTableSize), doc.page().ContentWidth());
        const double header = BlockTable(0, 0, 0, 0).HeaderHeight(font);
        const double row = TReportTable::RowHeight(font);
        const auto rowsIn = [&](double height) {
            return static_cast<std::size_t>(std::max(2.0, std::floor((height - header) / row - 1e-6)));
        };
        const std::size_t first = rowsIn(doc.page().ContentHeight() - kHeadingHeight) - 1;  // and the line
        const std::size_t last = rowsIn(doc.page().ContentHeight());
        BlockTable(0, first, count - last, count).AddTo(doc, font);
    }

    // The table of blocks [from, to) and [from2, to2); between the two a
    // line saying how many are left out, and a new page.
    TReportTable BlockTable(std::size_t from, std::size_t to, std::size_t from2, std::size_t to2) const
    {
        const bool dated = r_.Dated();
        std::vector<Qt::Alignment> columns(dated ? 8 : 7, Qt::AlignRight);
        if (dated)
            columns[3] = Qt::AlignHCenter;
        TReportTable table(columns);
        std::vector<TReportTable::TCell> names{{QStringLiteral("时段")}, {QStringLiteral("起")}, {QStringLiteral("止")}};
        std::vector<TReportTable::TCell> units{{QStringLiteral("k")}, {QStringLiteral("(min)")}, {QStringLiteral("(min)")}};
        if (dated) {
            names.push_back({QStringLiteral("起始时刻")});
            units.push_back({QString()});
        }
        names.insert(names.end(), {{QStringLiteral("雨强")}, {QStringLiteral("雨强")}, {QStringLiteral("时段雨量")},
                                   {QStringLiteral("累计雨量")}});
        units.insert(units.end(), {{QStringLiteral("(mm/min)")}, {QStringLiteral("(mm/h)")}, {QStringLiteral("(mm)")},
                                   {QStringLiteral("(mm)")}});
        table.AddHeaderRow(std::move(names));
        table.AddHeaderRow(std::move(units));
        const auto add = [&](std::size_t k) {
            const std::int64_t start = static_cast<std::int64_t>(k) * r_.step;
            std::vector<QString> row{Whole(static_cast<std::int64_t>(k) + 1), Whole(start), Whole(start + r_.step)};
            if (dated)
                row.push_back(Q(r_.ClockTime(start)));
            row.insert(row.end(), {Fixed(r_.BlockIntensity()[k], 4), Fixed(r_.BlockIntensity()[k] * 60, 2),
                                   Fixed(r_.BlockDepth()[k], 4), Fixed(r_.BlockCumulative()[k], 4)});
            table.AddRow(std::move(row));
        };
        for (std::size_t k = from; k < to; ++k)
            add(k);
        if (from2 < to2) {
            table.AddNote(QStringLiteral("…… 第 %1 至 %2 时段未列出（共 %3 个时段）……")
                              .arg(Whole(static_cast<std::int64_t>(to) + 1), Whole(static_cast<std::int64_t>(from2)),
                                   Whole(static_cast<std::int64_t>(r_.BlockDepth().size()))));
            table.BreakPageBeforeNextRow();
            for (std::size_t k = from2; k < to2; ++k)
                add(k);
        }
        return table;
    }

    const TDesignReport& r_;
    std::string sep_;
    const TStormParameters& p_;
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
    const QByteArray pdf = doc.Pdf(QStringLiteral("芝加哥雨型设计暴雨"),
                                   QStringLiteral("chicago-storm ") + Q(report.version.View()), creationTime, writer.Footer());
    return pdf.toStdString();
}

}  // namespace chicago
