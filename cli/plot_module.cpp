// The picture writer module: the storm chart for reports and the design
// report, drawn offscreen.
#include "cli/plot_module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QPointF>

#include "chart/chart_pictures.h"
#include "chart/design_report.h"
#include "chart/report_document.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The chart is a graphics widget and needs a QApplication; the command
// line draws on the offscreen platform, with or without a display. The
// application lives until the process ends.
void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt's notes about the platform (no XDG_RUNTIME_DIR, ...) are no part of
    // the command's output; only its critical messages reach standard error.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    // Offscreen whatever the environment names: a picture needs no display,
    // and a platform that cannot start would end the process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // The offscreen platform reads its faces from the files of one folder,
    // Qt's own unless told: Windows keeps them in its Fonts folder.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        wchar_t folder[MAX_PATH];
        const UINT n = ::GetWindowsDirectoryW(folder, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            const QString fonts = QString::fromWCharArray(folder, static_cast<int>(n)) + QStringLiteral("\\Fonts");
            qputenv("QT_QPA_FONTDIR", fonts.toLocal8Bit());
        }
    }
#endif
    static int argc = 1;
    static char name[] = "chicago-storm-cli";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace

// Linux: the one symbol the module exports. Windows links it into the
// program, and a PE file has no such visibility.
#ifdef _WIN32
#define CHICAGO_PLOT_EXPORT
#else
#define CHICAGO_PLOT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" CHICAGO_PLOT_EXPORT int chicago_render_plot(const ChicagoPlotRequest* request,
                                                   ChicagoPlotSink sink, void* context)
{
    try {
        EnsureApplication();
        chicago::TChartBlocks blocks;
        if (request->step > 0) {
            blocks.step = request->step;
            blocks.shape = request->blockShape == 1 ? chicago::TBlockShape::Bars : chicago::TBlockShape::Steps;
        }
        const double spacing = request->step > 0 ? request->step : 1;
        std::vector<QPointF> points;
        points.reserve(request->count);
        for (std::size_t k = 0; k < request->count; ++k)
            points.emplace_back(static_cast<double>(k) * spacing, request->values[k]);
        const chicago::TPictureFormat format = request->format == 0   ? chicago::TPictureFormat::Png
                                               : request->format == 1 ? chicago::TPictureFormat::Svg
                                                                      : chicago::TPictureFormat::Pdf;
        const QByteArray bytes = chicago::StormChartFile(format, points, QSize(request->width, request->height), blocks);
        if (bytes.isEmpty())
            throw std::bad_alloc();
        sink(context, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return 0;
    } catch (...) {
        return 1;
    }
}

namespace {

std::string_view View(const ChicagoText& text) { return {text.data, text.size}; }

std::vector<chicago::TIdfRow> CheckRows(const ChicagoCheckRow* rows, std::size_t count)
{
    std::vector<chicago::TIdfRow> out;
    out.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        out.push_back({rows[k].duration, rows[k].formulaDepth, rows[k].windowDepth, rows[k].windowStart,
                       rows[k].ratio});
    return out;
}

}  // namespace

extern "C" CHICAGO_PLOT_EXPORT int chicago_render_report(const ChicagoReportRequest* q,
                                                                            ChicagoPlotSink sink, void* context)
{
    try {
        EnsureApplication();
        chicago::TDesignReport report;
        report.version = View(q->version);
        for (std::size_t k = 0; k < report.texts.size(); ++k)
            report.texts[k] = View(q->texts[k]);
        chicago::TStormParameters& p = report.parameters;
        p.A = q->A;
        p.b = q->b;
        p.c = q->c;
        p.n = q->n;
        p.P = q->P;
        p.T = q->T;
        p.r = q->r;
        p.IntensityCoefficient = q->intensityCoefficient;
        p.PeakIndex = q->peakIndex;
        p.DurationMinutes = q->durationMinutes;
        report.decimalSeparator = View(q->decimalSeparator);
        report.summary = View(q->summary);
        report.summaryTotal = q->summaryTotal;
        report.smoothed = q->smoothed != 0;
        report.scale = q->scale;
        if (q->clockTime != nullptr)
            report.clockTime = [q](std::int64_t minute) {
                char buffer[64];
                const std::size_t n = q->clockTime(q->clockContext, minute, buffer, sizeof buffer);
                return std::string(buffer, std::min(n, sizeof buffer));
            };
        report.points = {q->points, q->pointCount};
        report.pointTotal = q->pointTotal;
        const std::vector<chicago::TIdfRow> pointCheck = CheckRows(q->pointCheck, q->pointCheckCount);
        report.pointCheck = pointCheck;
        report.step = q->step;
        report.blockIntensity = {q->blockIntensity, q->blockCount};
        report.blockDepth = {q->blockDepth, q->blockCount};
        report.blockCumulative = {q->blockCumulative, q->blockCount};
        const std::vector<chicago::TIdfRow> blockCheck = CheckRows(q->blockCheck, q->blockCheckCount);
        report.blockCheck = blockCheck;
        report.allBlocks = q->allBlocks != 0;
        std::string* info[8] = {&report.info.project,   &report.info.organisation, &report.info.preparedBy,
                                &report.info.checkedBy, &report.info.approvedBy,   &report.info.number,
                                &report.info.date,      &report.info.rBasis};
        for (std::size_t k = 0; k < 8; ++k)
            *info[k] = View(q->info[k]);
        std::string* source[6] = {&report.source.city,     &report.source.zone, &report.source.authority,
                                  &report.source.document, &report.source.year, &report.source.form};
        for (std::size_t k = 0; k < 6; ++k)
            *source[k] = View(q->source[k]);
        for (std::size_t k = 0; k < q->warningCount; ++k)
            report.warnings.emplace_back(View(q->warnings[k]));
        for (std::size_t k = 0; k < q->intensityCount; ++k)
            report.intensityTable.push_back(
                {q->intensityTable[k].duration, q->intensityTable[k].q, q->intensityTable[k].i});
        const std::string bytes = chicago::DesignReportPdf(report, chicago::ReportCreationTime());
        if (bytes.empty())
            throw std::bad_alloc();
        sink(context, bytes.data(), bytes.size());
        return 0;
    } catch (...) {
        return 1;
    }
}
