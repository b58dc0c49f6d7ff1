#include "report/record_report.h"

#include <algorithm>
#include <memory>

#include <QPainter>

#include "chart/frequency_chart.h"
#include "report/fit_report_lines.h"
#include "report/report_table.h"

namespace chicago {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Fixed(double v, int d) { return FitReportFixed(v, d); }
QString Minutes(double t) { return Q(fit::ShortNumber(t)); }

const double kBody = kFitBodySize;

QString SamplingText(const fit::TRecordAnalysis& a)
{
    const fit::TRecordRequest& q = a.request;
    if (q.sampling == fit::TSampling::AnnualMaxima)
        return QStringLiteral("年最大值法：每年各历时取最大的一个滑动窗口；经验重现期 P = (n + 1)/m");
    return QStringLiteral("年多个样法：降雨以不少于 %1 分钟的无雨间隔分场，每场每历时取最大窗口，每年取最大 %2 场，"
                          "合并后取最大 %3N 个；经验重现期 P_E = (n + 1)/(mM)，按 Langbein 式 P = 1/(1 - exp(-1/P_E)) "
                          "换算为年最大值重现期")
        .arg(q.stormGap)
        .arg(q.multiple.perYear)
        .arg(q.multiple.perYearKept);
}

// The gauge, its span and each year's missing share, three years a row.
void AddRecord(TReportDocument& doc, const fit::TRecordAnalysis& a, const std::string& station)
{
    FitReportHeading(doc, QStringLiteral("4  雨量记录"));
    const std::int64_t last = a.start + static_cast<std::int64_t>(a.intervals - 1) * a.step;
    FitReportLine(doc,
                  QStringLiteral("站点：%1；记录 %2 至 %3，步长 %4 分钟，%5 个时段，缺测 %6 个（%7 %）")
                      .arg(station.empty() ? QStringLiteral("（未注明）") : Q(station), Q(fit::TimeText(a.start)),
                           Q(fit::TimeText(last)))
                      .arg(a.step)
                      .arg(a.intervals)
                      .arg(a.missing)
                      .arg(Fixed(100.0 * static_cast<double>(a.missing) / static_cast<double>(a.intervals), 1)),
                  kBody);
    const fit::TYearRules& rules = a.request.years;
    FitReportLine(doc,
                  QStringLiteral("年份取舍：缺测比例%1超过 %2 % 的年份不用；采用 %3 年（共 %4 年）。")
                      .arg(rules.season ? QStringLiteral("（%1–%2 月内）").arg(rules.season->first).arg(rules.season->last)
                                        : QString())
                      .arg(Fixed(100 * rules.maxMissing, 1))
                      .arg(a.yearsUsed)
                      .arg(a.years.size()),
                  kBody, false, 0, true);
    TReportTable years(std::vector<Qt::Alignment>(9, Qt::AlignRight));
    std::vector<TReportTable::TCell> header;
    for (int k = 0; k < 3; ++k)
        for (const char* h : {"年份", "缺测 %", "采用"})
            header.push_back({QString::fromUtf8(h)});
    years.AddHeaderRow(header);
    const std::size_t rows = (a.years.size() + 2) / 3;
    for (std::size_t r = 0; r < rows; ++r) {
        std::vector<QString> row;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t i = k * rows + r;
            if (i < a.years.size()) {
                const fit::TYear& y = a.years[i];
                row.insert(row.end(), {QString::number(y.year), Fixed(100 * y.missingShare, 1),
                                       y.used ? QStringLiteral("是") : QStringLiteral("否")});
            } else {
                row.insert(row.end(), {QString(), QString(), QString()});
            }
        }
        years.AddRow(row);
    }
    years.AddTo(doc, ReportFont(kBody));
}

// The largest ten samples of each duration: their depths, then their years.
void AddSamples(TReportDocument& doc, const fit::TRecordAnalysis& a)
{
    FitReportHeading(doc, QStringLiteral("5  样本（各历时最大 10 个，全部样本见样本文件）"));
    FitReportLine(doc, SamplingText(a), kBody, false, 0, true);
    for (const bool depths : {true, false}) {
        TReportTable table(std::vector<Qt::Alignment>(a.durations.size() + 1, Qt::AlignRight));
        std::vector<TReportTable::TCell> header{{depths ? QStringLiteral("序号 \\ t（分钟），雨量 mm")
                                                        : QStringLiteral("序号 \\ t（分钟），年份")}};
        for (const fit::TDurationFit& d : a.durations)
            header.push_back({Minutes(d.duration)});
        table.AddHeaderRow(header);
        for (std::size_t m = 0; m < 10; ++m) {
            std::vector<QString> row{QString::number(m + 1)};
            for (const fit::TDurationFit& d : a.durations) {
                std::vector<fit::TSample> series =
                    a.request.sampling == fit::TSampling::AnnualMaxima ? d.maxima : d.multiple;
                std::stable_sort(series.begin(), series.end(),
                                 [](const fit::TSample& x, const fit::TSample& y) { return x.depth > y.depth; });
                row.push_back(m >= series.size()  ? QString()
                              : depths          ? Fixed(series[m].depth, 2)
                                                : QString::number(series[m].year));
            }
            table.AddRow(row);
        }
        table.AddTo(doc, ReportFont(kBody));
        doc.AddSpace(4);
    }
}

// Two charts a row.
void AddCharts(TReportDocument& doc, const fit::TRecordAnalysis& a)
{
    FitReportHeading(doc,
                     QStringLiteral("6  频率曲线（%1，%2%3）")
                         .arg(Q(fit::CurveName(a.request.curve)), Q(fit::EstimateName(a.request.estimate)),
                              a.band.resamples ? QStringLiteral("；阴影为 %1 次自助重抽样的 90 % 置信带").arg(a.band.resamples)
                                               : QString()));
    const double width = doc.page().ContentWidth();
    const double height = 150;
    const QFont labels = ReportFont(6.5);
    auto analysis = std::make_shared<fit::TRecordAnalysis>(a);
    for (std::size_t d = 0; d < a.durations.size(); d += 2) {
        doc.Add(height, [=](QPainter& painter, QPointF origin) {
            const double u = kUnitsPerPoint;
            for (std::size_t k = d; k < std::min(d + 2, analysis->durations.size()); ++k) {
                std::vector<double> low, high;
                if (analysis->band.resamples)
                    for (std::size_t p = 0; p < analysis->table.periods.size(); ++p) {
                        low.push_back(analysis->band.low[p][k] * analysis->durations[k].duration);
                        high.push_back(analysis->band.high[p][k] * analysis->durations[k].duration);
                    }
                const QRectF box(origin + QPointF((k - d) * width / 2 * u, 0), QSizeF(width / 2 * u, height * u));
                PaintFrequencyChart(painter, box.adjusted(0, 0, -6 * u, -4 * u), analysis->durations[k],
                                    analysis->request.sampling, analysis->table.periods, low, high, u, labels);
            }
        });
    }
}

// The intensities at each period and duration, and the band beside them.
void AddIntensities(TReportDocument& doc, const fit::TRecordAnalysis& a)
{
    FitReportHeading(doc, QStringLiteral("7  暴雨强度表 i（mm/min）"));
    const fit::TTable& t = a.table;
    for (const int part : {0, 1, 2}) {
        if (part > 0 && a.band.resamples == 0)
            break;
        if (part == 1)
            FitReportLine(doc, QStringLiteral("90 % 置信带下限与上限（mm/min）："), kBody, false, 0, true);
        TReportTable table(std::vector<Qt::Alignment>(t.periods.size() + 1, Qt::AlignRight));
        std::vector<TReportTable::TCell> header{
            {part == 0 ? QStringLiteral("t（分钟） \\ P（年）") : part == 1 ? QStringLiteral("下限") : QStringLiteral("上限")}};
        for (const double P : t.periods)
            header.push_back({Q(fit::ShortNumber(P))});
        table.AddHeaderRow(header);
        for (std::size_t d = 0; d < t.durations.size(); ++d) {
            std::vector<QString> row{Minutes(t.durations[d])};
            for (std::size_t p = 0; p < t.periods.size(); ++p)
                row.push_back(Fixed(part == 0 ? t.intensity[p][d] : part == 1 ? a.band.low[p][d] : a.band.high[p][d], 3));
            table.AddRow(row);
        }
        table.AddTo(doc, ReportFont(kBody));
        doc.AddSpace(4);
    }
}

void AddPeakRatio(TReportDocument& doc, const fit::TRecordAnalysis& a)
{
    FitReportHeading(doc, QStringLiteral("8  雨峰位置系数 r"));
    FitReportLine(doc,
                  QStringLiteral("各采用年份各历时最大窗口中，自窗口起点至其最大时段中点的时间与历时之比 r_t；"
                                 "r 为 r_t 以历时 t 加权的平均值。"),
                  kBody, false, 0, true);
    TReportTable table({Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight});
    table.AddHeaderRow({{QStringLiteral("t（分钟）")}, {QStringLiteral("年数")}, {QStringLiteral("r_t 平均")},
                        {QStringLiteral("标准差")}});
    for (const fit::TPeakRatio& r : a.ratios)
        table.AddRow({Minutes(r.duration), QString::number(r.years), Fixed(r.mean, 4), Fixed(r.deviation, 4)});
    table.AddRow({QStringLiteral("r"), QString(), Fixed(a.r, 4), QString()});
    table.AddTo(doc, ReportFont(kBody), {.fill = false});
}

}  // namespace

void AddRecordPages(TReportDocument& doc, const fit::TRecordAnalysis& analysis, const std::string& station)
{
    AddRecord(doc, analysis, station);
    AddSamples(doc, analysis);
    AddCharts(doc, analysis);
    AddIntensities(doc, analysis);
    AddPeakRatio(doc, analysis);
}

}  // namespace chicago
