// The picture writer module: the storm chart for reports, drawn offscreen.
#include "cli/plot_module.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QPointF>

#include "chart/chart_pictures.h"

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
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "chicago-storm-cli";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int chicago_render_plot(const ChicagoPlotRequest* request,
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
