// The picture writer module: the storm chart for reports and the design
// report, drawn offscreen.
#include "report/picture_module.h"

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
#include "report/design_report.h"
#include "report/report_document.h"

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
        if (request->step > 0)
            blocks.step = request->step;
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

extern "C" CHICAGO_PLOT_EXPORT int chicago_render_report(const chicago::TDesignReport* report, ChicagoPlotSink sink,
                                                         void* context)
{
    try {
        EnsureApplication();
        const std::string bytes = chicago::DesignReportPdf(*report, chicago::ReportCreationTime());
        if (bytes.empty())
            throw std::bad_alloc();
        sink(context, bytes.data(), bytes.size());
        return 0;
    } catch (...) {
        return 1;
    }
}
