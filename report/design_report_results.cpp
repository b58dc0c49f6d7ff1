#include "report/design_report_results.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include <QPainter>
#include <QPointF>

#include "chart/report_chart.h"
#include "export/picture_format.h"
#include "export/storm_pattern.h"
#include "report/report_table.h"
#include "storm/four_decimals.h"

namespace chicago {

namespace {

// The hyetograph: the report picture at 800 x 600 of its pixels, drawn
// this many points wide.
constexpr double kChartWidth = 440;
constexpr double kChartPixelsWide = kPictureWidth;
constexpr double kChartPixelsHigh = kPictureHeight;

class TResultSections : private TDesignReportParts {
public:
    explicit TResultSections(const TDesignReportParts& parts) : TDesignReportParts(parts) {}

    void Add(TReportDocument& doc)
    {
        ResultSection(doc);
        HyetographSection(doc);
        CheckSection(doc);
        BlockSection(doc);
    }

private:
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
        table.AddTo(doc, ReportFont(kReportBodySize), {.ruled = false, .fill = false});
        Paragraph(doc,
                  QStringLiteral("注：摘要（与窗口所示相同）的累计雨量是第 0 至 %1 分钟共 %2 个瞬时点值各按 1 分钟相加之和，"
                                 "比暴雨历时多计 1 分钟，且雨峰处的瞬时雨强按整分钟计，故大于公式雨量 D(T)；"
                                 "设计取用 D(T) 与时段雨量。")
                      .arg(Whole(p_.DurationMinutes), Whole(static_cast<std::int64_t>(p_.DurationMinutes) + 1)),
                  kReportBodySize, 12, QColor(60, 60, 60));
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
                  QStringLiteral("暴雨强度公式查算表（P = %1 年%2）：").arg(Typed(TParameter::P), r_.scale != 1 ? QStringLiteral("，公式本身的值，未乘 F") : QString()),
                  kReportBodySize, 12, Qt::black, true);
        // Eleven durations across the page (5 to 180 minutes); a longer
        // storm's go on in a second table below.
        constexpr std::size_t kAcross = 11;
        for (std::size_t from = 0; from < rows.size(); from += kAcross) {
            const std::span<const TIntensityRow> part = rows.subspan(from, std::min(kAcross, rows.size() - from));
            std::vector<Qt::Alignment> columns(part.size() + 1, Qt::AlignRight);
            columns[0] = Qt::AlignLeft;
            TReportTable table(columns);
            std::vector<TReportTable::TCell> header{{QStringLiteral("历时 t (min)")}};
            std::vector<QString> q{QStringLiteral("q (L/(s·ha))")};
            std::vector<QString> i{QStringLiteral("i (mm/min)")};
            for (const TIntensityRow& row : part) {
                header.push_back({Whole(row.duration)});
                q.push_back(Fixed(row.q, 2));
                i.push_back(Fixed(row.i, 4));
            }
            table.AddHeaderRow(std::move(header));
            table.AddRow(std::move(q));
            table.AddRow(std::move(i));
            table.AddTo(doc, ReportFont(kReportTableSize));
        }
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
        // The pattern's curve, and the storm it is: "嵌套时段雨型暴雨曲线（P = 5 年，T = 1440 分钟）".
        const TChartBlocks blocks{static_cast<double>(r_.step),
                                  (Q(PatternCaption(r_.pattern)) + QStringLiteral("暴雨曲线（P = %1 年，T = %2 分钟）")
                                                                       .arg(Typed(TParameter::P), Typed(TParameter::T)))
                                      .toStdString()};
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
        Paragraph(doc, note + QStringLiteral("。"), kReportBodySize, 12, QColor(60, 60, 60));
    }

    void CheckSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("6  暴雨强度公式校核"));
        CheckNote(doc);
        const QString fd = r_.scale != 1 ? QStringLiteral("F·D(d)") : QStringLiteral("D(d)");
        // A pattern other than Chicago is checked on its own blocks: the
        // point values are the Chicago storm's, not the pattern's.
        const bool chicago = r_.pattern == TStormPattern::Chicago;
        TReportTable table(std::vector<Qt::Alignment>(chicago ? 8 : 5, Qt::AlignRight));
        std::vector<TReportTable::TCell> top{{QStringLiteral("历时 d")}, {QStringLiteral("公式雨量")}};
        std::vector<TReportTable::TCell> second{{QStringLiteral("(min)")}, {fd + QStringLiteral(" (mm)")}};
        const auto group = [&](const QString& name) {
            top.push_back({name, 3});
            second.insert(second.end(), {{QStringLiteral("最大雨量 (mm)")}, {QStringLiteral("起点 (min)")},
                                         {QStringLiteral("比值")}});
        };
        if (chicago)
            group(QStringLiteral("逐分钟点值"));
        group(chicago ? QStringLiteral("%1 分钟时段").arg(Whole(r_.step))
                      : QStringLiteral("%1，%2 分钟时段").arg(Q(PatternCaption(r_.pattern)), Whole(r_.step)));
        table.AddHeaderRow(std::move(top));
        table.AddHeaderRow(std::move(second));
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
        const std::size_t points = chicago ? r_.PointCheck().size() : 0;
        while (i < points || j < r_.BlockCheck().size()) {
            const TIdfRow* point = i < points ? &r_.PointCheck()[i] : nullptr;
            const TIdfRow* block = j < r_.BlockCheck().size() ? &r_.BlockCheck()[j] : nullptr;
            if (point != nullptr && block != nullptr) {
                if (point->duration < block->duration)
                    block = nullptr;
                else if (block->duration < point->duration)
                    point = nullptr;
            }
            const TIdfRow& any = point != nullptr ? *point : *block;
            std::vector<QString> row{Whole(any.duration), Fixed(any.formulaDepth, 4)};
            if (chicago)
                cells(point, row);
            cells(block, row);
            table.AddRow(std::move(row));
            i += point != nullptr;
            j += block != nullptr;
        }
        table.AddTo(doc, ReportFont(kReportTableSize));
    }

    // What the block check means, and why a ratio falls below 1 where one
    // does: the lowest one named.
    void CheckNote(TReportDocument& doc)
    {
        QString note = QStringLiteral("比值 = 最大 d 分钟窗口雨量 / D(d)");
        const TIdfRow* lowest = nullptr;
        for (const TIdfRow& row : r_.BlockCheck())
            if (row.ratio < 0.99995 && (lowest == nullptr || row.ratio < lowest->ratio))
                lowest = &row;
        if (lowest == nullptr)
            note += QStringLiteral("，每个历时均为 1。");
        else
            note += QStringLiteral("；时段最低 %1（d = %2）：%3。")
                        .arg(Fixed(lowest->ratio, 4), Whole(lowest->duration),
                             r_.pattern == TStormPattern::Chicago
                                 ? QStringLiteral("雨峰所在时段切开了以 r·T 为界的窗口")
                                 : QStringLiteral("窗口只含时段的一部分"));
        Paragraph(doc, note, kReportBodySize, 12, QColor(60, 60, 60));
    }

    // The blocks start a page, so that their pages are the table's own.
    void BlockSection(TReportDocument& doc)
    {
        Heading(doc, QStringLiteral("7  时段雨量表（Δt = %1 分钟）").arg(Whole(r_.step)), true);
        const std::size_t count = r_.BlockDepth().size();
        const bool listAll = count <= kReportListedBlocks || (r_.allBlocks && count <= kReportMostBlocks);
        if (listAll) {
            BlockTable(0, count, 0, 0).AddTo(doc, ReportFont(kReportTableSize));
            return;
        }
        // A long table keeps its first page and its last; the first page's
        // last line says how many blocks lie between. The size of type is
        // the one that fits a sample of their rows, more than either page
        // holds, so that it fits the rows of both.
        const std::size_t sample = std::min<std::size_t>(200, count / 2);
        const QFont font =
            BlockTable(0, sample, count - sample, count).FittedFont(ReportFont(kReportTableSize), doc.page().ContentWidth());
        const double header = BlockTable(0, 0, 0, 0).HeaderHeight(font);
        const double row = TReportTable::RowHeight(font);
        const auto rowsIn = [&](double height) {
            return static_cast<std::size_t>(std::max(2.0, std::floor((height - header) / row - 1e-6)));
        };
        const std::size_t first = rowsIn(doc.page().ContentHeight() - kReportHeadingHeight) - 1;  // and the line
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
};

}  // namespace

void AddResultSections(TReportDocument& doc, const TDesignReportParts& parts) { TResultSections(parts).Add(doc); }

}  // namespace chicago
