#include "cli/plot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes the bytes to path, creating or replacing the file.
void WriteBinaryFile(const std::string& path, const QByteArray& bytes)
{
    // Read-only as for the data files: no write permission bit means no
    // writing, for the superuser too.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
        (before.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw EInOutError(5);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        RaiseInOutError(errno);
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            RaiseInOutError(e);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        RaiseInOutError(errno);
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
