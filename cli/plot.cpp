#include "cli/plot.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPointF>

#include "platform/errors.h"
#include "platform/text_file.h"
#include "ui/storm_chart.h"

namespace chicago {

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
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "chicago-storm-cli";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Writes the bytes to path, creating or replacing the file as the data
// files are (a read-only file is refused, a failure carries its code).
void WriteBinaryFile(const std::string& path, const QByteArray& bytes)
{
    TTextFile file;
    file.Create(path);
    file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.Close();
}

QByteArray PngBytes(const std::vector<QPointF>& points, QSize size)
{
    const QImage image = RenderStormChart(points, size);
    if (image.isNull())
        throw EOutOfMemory();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw EOutOfMemory();
    return bytes;
}

}  // namespace

void WritePlotFile(const std::string& path, TPlotFormat format, const std::vector<double>& intensities,
                   int width, int height)
{
    EnsureApplication();
    std::vector<QPointF> points;
    points.reserve(intensities.size());
    for (std::size_t k = 0; k < intensities.size(); ++k)
        points.emplace_back(static_cast<double>(k), intensities[k]);
    const QSize size(width, height);
    // Drawn in memory first, so that a file that cannot be written is
    // reported with its own error.
    WriteBinaryFile(path, format == TPlotFormat::Png ? PngBytes(points, size) : StormChartSvg(points, size));
}

}  // namespace chicago
